#pragma once
#include "ui/FollowingDialog.h"
#include <cstddef>
#include <cstdint>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class TFrmMain;

// "Fusionner des doublons…": the groups of catalogue entries of one family whose names are the same
// spelling, and the merge of a group into the name the user keeps (the cocktails' lines and the bar then
// name it, the others leave the catalogue). The window holds the result until "Sauvegarder"; closing
// without saving undoes it. Every control carries its name as its objectName.
class MergeDialog : public FollowingDialog {
    Q_OBJECT
public:
    // Builds the dialog over the window's catalogue and book; the window owns it.
    explicit MergeDialog(TFrmMain& window);

    // The groups, one row each; the chosen group's entries, the chosen one being the name kept.
    QTreeWidget* LstDoublons = nullptr;
    QTreeWidget* LstNomsDoublon = nullptr;
    QLabel* LblDoublons = nullptr;
    QPushButton* BtnFusionner = nullptr;

public slots:
    // Merges the chosen group into its chosen entry.
    void BtnFusionnerClick();

protected:
    // Lists the groups again from the catalogue, the book and the corrections.
    void Fill() override;

private:
    // Shows the chosen group's entries, the most used one chosen.
    void ShowGroup();

    TFrmMain& window_;
    // The catalogue Ids of each group, as listed.
    std::vector<std::vector<int32_t>> groups_;
};
