/*
 * Shows the catalogue and the book as flat Qt lists that read the stores directly, with no cached
 * rows. Changes made through the models reach both the store and the views. Additions and removals
 * are announced row by row, which lets selections follow, while a whole change resets the model.
 * Removals share one helper that orders the rows so that earlier steps do not shift later ones.
 */
#include "ui/BookModels.h"
#include "ui/FileText.h"
#include "ui/ImageList.h"
#include <algorithm>

// Sorts and removes duplicates first, so that neighbours in the vector are neighbours in the list.
// For example, 7, 3, 4, 3, 9 becomes 3, 4, 7, 9, then the runs (3,4), (7,7), (9,9), returned as
// (9,9), (7,7), (3,4). Both ends of a run are included, and an empty input gives no runs.
std::vector<std::pair<std::size_t, std::size_t>> RunsLastFirst(std::vector<std::size_t> indices) {
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = 0; i < indices.size();) {
        std::size_t j = i;
        while (j + 1 < indices.size() && indices[j + 1] == indices[j] + 1) {
            ++j;
        }
        runs.emplace_back(indices[i], indices[j]);
        i = j + 1;
    }
    std::reverse(runs.begin(), runs.end());
    return runs;
}

// --- CatalogueModel ---

CatalogueModel::CatalogueModel(IngredientCatalogue& catalogue, QObject* parent)
    : QAbstractListModel(parent), catalogue_(catalogue) {}

int CatalogueModel::rowCount(const QModelIndex& parent) const {
    // A flat list has rows only under the invalid root index; an entry has no children.
    return parent.isValid() ? 0 : static_cast<int>(catalogue_.Count());
}

QVariant CatalogueModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Ingredient& ingredient = catalogue_.At(static_cast<std::size_t>(index.row()));
    switch (role) {
    case Qt::DisplayRole:
        return FileTextToQString(ingredient.Nom);
    case Qt::UserRole:
        return ingredient.Id;
    default:
        return {};
    }
}

std::size_t CatalogueModel::AddIngredient(Ingredient ingredient) {
    // The catalogue alone knows the sorted place, so the row is announced once it is in; nothing reads
    // the model between the two calls.
    const std::size_t position = catalogue_.Add(std::move(ingredient));
    beginInsertRows(QModelIndex(), static_cast<int>(position), static_cast<int>(position));
    endInsertRows();
    return position;
}

void CatalogueModel::RemovePositions(std::vector<std::size_t> positions) {
    // Positions past the end are dropped before the runs are made, because Qt must only be told of
    // rows that exist.
    positions.erase(std::remove_if(positions.begin(), positions.end(),
                                   [this](std::size_t p) { return p >= catalogue_.Count(); }),
                    positions.end());
    // With 2, 3 and 8 to remove, 8 goes first. Had 2 and 3 gone first, the entry at 8 would have
    // moved to 6 and the wrong one would be removed.
    for (const auto& [first, last] : RunsLastFirst(std::move(positions))) {
        // Qt needs this call while the rows still exist, so that views and persistent indexes can
        // prepare; the matching end call follows the removal.
        beginRemoveRows(QModelIndex(), static_cast<int>(first), static_cast<int>(last));
        std::vector<std::size_t> run;
        for (std::size_t p = first; p <= last; ++p) {
            run.push_back(p);
        }
        catalogue_.Remove(run);
        endRemoveRows();
    }
}

// --- BookModel ---

BookModel::BookModel(CocktailBook& book, const ImageList& images, QObject* parent)
    : QAbstractListModel(parent), book_(book), images_(images) {}

int BookModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(book_.Count());
}

QVariant BookModel::data(const QModelIndex& index, int role) const {
    // The row is checked against the present count, so an index kept from before a removal gives
    // an empty value rather than a read past the end.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const auto row = static_cast<std::size_t>(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return FileTextToQString(book_.NameAt(row));
    case Qt::DecorationRole:
        // The icon is worked out from the cocktail at each request, so a change of its ratings
        // needs only a repaint, which CocktailChanged asks for.
        return images_.Icon(BookIcon(book_.At(row)));
    default:
        return {};
    }
}

std::size_t BookModel::AddCocktail(std::string name, Cocktail cocktail) {
    // As for the catalogue: the book finds the sorted place, the row is announced right after.
    const std::size_t index = book_.Add(std::move(name), std::move(cocktail));
    beginInsertRows(QModelIndex(), static_cast<int>(index), static_cast<int>(index));
    endInsertRows();
    return index;
}

void BookModel::RemoveIndices(std::vector<std::size_t> indices) {
    indices.erase(
        std::remove_if(indices.begin(), indices.end(), [this](std::size_t i) { return i >= book_.Count(); }),
        indices.end());
    // Same order as in the catalogue: last run first, each announced before the book loses its
    // entries.
    for (const auto& [first, last] : RunsLastFirst(std::move(indices))) {
        beginRemoveRows(QModelIndex(), static_cast<int>(first), static_cast<int>(last));
        std::vector<std::size_t> run;
        for (std::size_t i = first; i <= last; ++i) {
            run.push_back(i);
        }
        book_.Remove(run);
        endRemoveRows();
    }
}

void BookModel::CocktailChanged(std::size_t index) {
    const QModelIndex changed = this->index(static_cast<int>(index));
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::DecorationRole});
}

void CatalogueModel::ChangeWhole(const std::function<void()>& change) {
    // A reset makes the views drop their selection and current row, so callers that need these
    // must restore them afterwards.
    beginResetModel();
    // The views must hear of the end even when the change fails part-way.
    struct End {
        CatalogueModel* model;
        ~End() { model->endResetModel(); }
    } end{this};
    change();
}

void BookModel::ChangeWhole(const std::function<void()>& change) {
    beginResetModel();
    // The destructor ends the reset on a normal return and when the change throws; the exception
    // still reaches the caller.
    struct End {
        BookModel* model;
        ~End() { model->endResetModel(); }
    } end{this};
    change();
}
