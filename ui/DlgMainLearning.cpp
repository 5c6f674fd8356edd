// Handlers of the training, generator and usage tabs.
#include "ui/DlgMain.h"

void TFrmMain::Button1Click() {}

void TFrmMain::Button2Click() {}

void TFrmMain::BtnGenererCocktailClick() {}

void TFrmMain::BtnValiderCocktailClick() {}

void TFrmMain::BtnMajFreqIngreClick() {}

void TFrmMain::LstIngredientsClick() {}
