// The window's knowledge of its ingredients: the facts of the catalogue, the user's corrections and the
// merging of duplicate spellings.
#include "ui/DlgMain.h"

#include "knowledge/Duplicates.h"
#include "ui/BarDialog.h"
#include "ui/BookModels.h"
#include "ui/FileText.h"
#include "ui/Messages.h"

CatalogueFacts TFrmMain::Facts() const {
    return DescribeCatalogue(IngredientKnowledge::Shipped(), catalogue_, book_, corrections_);
}

void TFrmMain::SetCorrection(int32_t id, const std::optional<FamilyCorrection>& correction) {
    const auto found = corrections_.find(id);
    if (correction) {
        if (found != corrections_.end() && found->second == *correction) {
            return;
        }
        corrections_[id] = *correction;
    } else {
        if (found == corrections_.end()) {
            return;
        }
        corrections_.erase(found);
    }
    emit CorrectionsChanged();
}

std::vector<std::vector<std::size_t>> TFrmMain::DuplicateGroups(const CatalogueFacts& facts) const {
    std::vector<std::vector<std::size_t>> groups;
    for (DuplicateGroup& group : FindDuplicates(catalogue_, facts)) {
        groups.push_back(std::move(group.positions));
    }
    return groups;
}

void TFrmMain::MergeIngredients(int32_t keep, const std::vector<int32_t>& others) {
    if (const std::string fault = CheckMerge(catalogue_, keep, others); !fault.empty()) {
        ShowMessage(QString::fromStdString(fault));
        return;
    }
    // The composer's, the generated cocktail's and the proposals' rows keep their Ids: while one of them
    // uses an entry that would leave, nothing is merged.
    for (const int32_t id : others) {
        const QString user = UserOutsideBook(id);
        if (const Ingredient* entry = catalogue_.TrouverIngredient(id); entry != nullptr && !user.isEmpty()) {
            ShowMessage(QStringLiteral("Impossible de fusionner l'ingrédient « %1 » : %2")
                            .arg(FileTextToQString(entry->Nom), user));
            return;
        }
    }
    {
        // The bar's dialog follows the whole merge once.
        const BarDialog::RefreshHold hold(barDialog_);
        bookModel_->ChangeWhole([&] {
            catalogueModel_->ChangeWhole(
                [&] { ::MergeIngredients(catalogue_, book_, bar_, corrections_, keep, others); });
        });
    }
    // The networks' inputs are catalogue positions, which have just moved; the kept entry may have taken
    // over a correction.
    MarkNetworksUntrained();
    emit CorrectionsChanged();
}
