#pragma once
#include <QTreeWidget>
#include <cstdint>
#include <string>

// The rows of the two ingredient lists of a cocktail (LstIngredientsCocktail, LstGeneratedCocktail): the
// name, the share ("%d%%") and the Id ("%d"), with the name's Windows-1252 bytes kept for the cocktail's
// line.

// Column of a row that holds the share.
inline constexpr int kQtiteColumn = 1;
// Column of a row that holds the Id.
inline constexpr int kIdColumn = 2;

// Appends a row showing an ingredient's name, share and Id.
QTreeWidgetItem* AppendIngredientRow(QTreeWidget* list, const std::string& nom, int32_t qtite, int32_t id);
// The Windows-1252 name kept with a row.
std::string IngredientRowName(const QTreeWidgetItem* row);
// Whether a list has a row of this Id.
bool HasIngredientRow(const QTreeWidget* list, int32_t id);
