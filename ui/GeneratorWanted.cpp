/*
 * Copies the generator tab's controls into a WantedPositions as raw slider positions, without
 * converting them to ratings.
 */
#include "ui/GeneratorWanted.h"

#include "ui/DlgMain.h"
#include <QCheckBox>
#include <QSlider>

WantedPositions GeneratorTabWanted(const TFrmMain& window) {
    WantedPositions wanted;
    wanted.rating = window.TbNoteVoulue->value();
    // Sliders and boxes are paired by index, so both arrays must list the criteria in the same
    // order and hold kTasteCriteria entries.
    const QSlider* sliders[] = {window.TbBeauteVoulue, window.TbAromeVoulu, window.TbFraicheurVoulue,
                                window.TbDouceurVoulue, window.TbLongueurVoulue};
    const QCheckBox* boxes[] = {window.ChkBeaute, window.ChkArome, window.ChkFraicheur, window.ChkDouceur,
                                window.ChkLongueur};
    for (std::size_t i = 0; i < kTasteCriteria; ++i) {
        wanted.taste[i] = sliders[i]->value();
        wanted.ticked[i] = boxes[i]->isChecked();
    }
    return wanted;
}
