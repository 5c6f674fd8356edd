#pragma once
#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include "book/DataFormat.h"
#include <string_view>
#include <vector>

// Adds the records of ingredients.txt's bytes to the catalogue, raising MaxIdIngredient to every Id
// read; returns the problems.
std::vector<ParseProblem> LoadIngredients(std::string_view bytes, IngredientCatalogue& catalogue);
// Adds the records of cocktails.txt's bytes to the book. Each line takes its Nom from the catalogue
// (empty when no ingredient has its Id; the line is kept) and raises MaxIdIngredient to its Id, so
// that the Id of a removed ingredient still used by cocktails is never issued again.
std::vector<ParseProblem> LoadCocktails(std::string_view bytes, IngredientCatalogue& catalogue,
                                        CocktailBook& book);
