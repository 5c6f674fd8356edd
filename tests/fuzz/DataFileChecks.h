#pragma once
#include <string>
#include <string_view>
#include <vector>

// Properties that the data-file readers and writers must keep for any bytes at all, shared by the
// fuzzer and by the replay of its corpus and regression files.

// Checks bytes read as ingredients.txt: every record kept is complete and within the limits, and a
// save of the catalogue they make reads back as the same catalogue (and saves to the same bytes).
// Returns the broken properties, empty when all hold.
std::vector<std::string> CheckIngredientsFile(std::string_view bytes);
// The same for bytes read as cocktails.txt, into a book.
std::vector<std::string> CheckCocktailsFile(std::string_view bytes);
// The same for a pair of files loaded together: each cocktail line takes its name from the catalogue.
std::vector<std::string> CheckFilePair(std::string_view ingredients, std::string_view cocktails);

// One fuzz input: the whole bytes as ingredients.txt and as cocktails.txt, and, when they hold a NUL
// byte, the bytes before the first NUL as ingredients.txt with those after it as cocktails.txt.
std::vector<std::string> CheckFuzzInput(std::string_view bytes);
