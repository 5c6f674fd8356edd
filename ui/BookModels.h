#pragma once
#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include <QAbstractListModel>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class ImageList;

// The ingredient catalogue seen as a Qt list model: one row per catalogue position, showing Nom.
// The catalogue stays the one store of the data; every change goes through this model so that the
// views and their selections follow.
class CatalogueModel : public QAbstractListModel {
    Q_OBJECT
public:
    // Shows the given catalogue, which must outlive the model.
    CatalogueModel(IngredientCatalogue& catalogue, QObject* parent = nullptr);

    // Number of catalogue entries.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The name for display and the Id for Qt::UserRole.
    QVariant data(const QModelIndex& index, int role) const override;

    // Inserts an ingredient at its sorted place; returns its position.
    std::size_t AddIngredient(Ingredient ingredient);
    // Removes the entries at these positions (any order).
    void RemovePositions(std::vector<std::size_t> positions);
    // Runs a change of the catalogue as a whole (a merge): the views then show it afresh.
    void ChangeWhole(const std::function<void()>& change);

private:
    IngredientCatalogue& catalogue_;
};

// The cocktail book seen as a Qt list model: one row per book entry, showing its name and the gem of
// the image list that its Note gives.
class BookModel : public QAbstractListModel {
    Q_OBJECT
public:
    // Shows the given book with icons from the image list; both must outlive the model.
    BookModel(CocktailBook& book, const ImageList& images, QObject* parent = nullptr);

    // Number of book entries.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The name for display and the icon for decoration.
    QVariant data(const QModelIndex& index, int role) const override;

    // Adds a cocktail under a name (Windows-1252) at its sorted place; returns its index.
    std::size_t AddCocktail(std::string name, Cocktail cocktail);
    // Removes the entries at these indices (any order).
    void RemoveIndices(std::vector<std::size_t> indices);
    // Tells the views that the cocktail at an index changed (its ratings, hence perhaps its icon).
    void CocktailChanged(std::size_t index);
    // Runs a change of the book as a whole (a merge): the views then show it afresh.
    void ChangeWhole(const std::function<void()>& change);

private:
    CocktailBook& book_;
    const ImageList& images_;
};

// Sorted, distinct copies of the indices, grouped into runs of consecutive values, last run first,
// so that rows can be removed run by run without shifting the runs still to come.
std::vector<std::pair<std::size_t, std::size_t>> RunsLastFirst(std::vector<std::size_t> indices);
