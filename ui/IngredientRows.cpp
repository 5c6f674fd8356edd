/*
 * Writes ingredient rows and reads them back. Each row shows the decoded name but also keeps its
 * original bytes, which IngredientRowName returns unchanged. Ids are compared as text, so
 * AppendIngredientRow and HasIngredientRow must both format them with Whole.
 */
#include "ui/IngredientRows.h"
#include "ui/FileText.h"

namespace {
// Where a row keeps the Windows-1252 bytes of its ingredient's name.
constexpr int kNameBytesRole = Qt::UserRole;

QString Whole(int32_t value) {
    return QString::asprintf("%d", value);
}
} // namespace

QTreeWidgetItem* AppendIngredientRow(QTreeWidget* list, const std::string& nom, int32_t qtite, int32_t id) {
    // Giving the list to the constructor appends the row and makes the list its owner.
    auto* row = new QTreeWidgetItem(
        list, QStringList{FileTextToQString(nom), QString::asprintf("%d%%", qtite), Whole(id)});
    row->setData(0, kNameBytesRole, QByteArray::fromStdString(nom));
    return row;
}

std::string IngredientRowName(const QTreeWidgetItem* row) {
    return row->data(0, kNameBytesRole).toByteArray().toStdString();
}

bool HasIngredientRow(const QTreeWidget* list, int32_t id) {
    const QString text = Whole(id);
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        if (list->topLevelItem(r)->text(kIdColumn) == text) {
            return true;
        }
    }
    return false;
}
