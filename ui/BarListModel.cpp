/*
 * Lays check boxes and a text filter over the catalogue model while keeping no copy of the names
 * or of the bar. Names and Ids are read through the proxy from the source model, and the check
 * state is asked of the bar at each request. A tick goes through setData into the bar, then to the
 * views as dataChanged, and last to the callback.
 */
#include "ui/BarListModel.h"

#include "knowledge/IngredientKnowledge.h"
#include <utility>

BarListModel::BarListModel(QAbstractItemModel* catalogue, HomeBar& bar, std::function<void()> changed,
                           QObject* parent)
    : QSortFilterProxyModel(parent), bar_(bar), changed_(std::move(changed)) {
    setSourceModel(catalogue);
}

QString BarListModel::Folded(const QString& text) {
    // Form D splits an accented letter into its base and a combining mark, so dropping the marks
    // turns "Crème" into "Creme", then "creme" once folded.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing) {
            folded += c;
        }
    }
    return folded.toCaseFolded();
}

void BarListModel::SetFilterText(const QString& text) {
    const QString folded = Folded(text.trimmed());
    // Going from "creme" to "Crème" gives the same folded text, so the rows are not filtered
    // again.
    if (folded == folded_) {
        return;
    }
    folded_ = folded;
    text_ = text.trimmed().toStdString();
    // Both fields must be set before this, since filterAcceptsRow reads them.
    invalidateFilter();
}

bool BarListModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (folded_.isEmpty()) {
        return true;
    }
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    return MatchesSearch(IngredientKnowledge::Shipped(), index.data(Qt::DisplayRole).toString().toStdString(),
                         text_);
}

Qt::ItemFlags BarListModel::flags(const QModelIndex& index) const {
    return QSortFilterProxyModel::flags(index) | Qt::ItemIsUserCheckable;
}

QVariant BarListModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::CheckStateRole && index.isValid()) {
        const int32_t id = index.data(Qt::UserRole).toInt();
        return bar_.Contains(id) ? Qt::Checked : Qt::Unchecked;
    }
    return QSortFilterProxyModel::data(index, role);
}

bool BarListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !index.isValid()) {
        return QSortFilterProxyModel::setData(index, value, role);
    }
    const int32_t id = index.data(Qt::UserRole).toInt();
    // The views and the callback hear only of a Set that returns true. A partially checked value
    // counts as unchecked.
    if (bar_.Set(id, value.toInt() == Qt::Checked)) {
        emit dataChanged(index, index, {Qt::CheckStateRole});
        if (changed_) {
            changed_();
        }
    }
    return true;
}
