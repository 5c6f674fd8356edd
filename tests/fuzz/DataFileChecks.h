#pragma once
#include <string>
#include <string_view>
#include <vector>

// Properties that the data-file readers and writers must keep for any bytes at all, shared by the
// fuzzer and by the replay of its corpus and regression files.

// Checks bytes read as ingredients.txt: every record kept is complete and within the limits (names,
// counts, identifiers unique; any 32-bit identifier is a valid one), the loader's catalogue is the one
// that adding the records one by one makes, and a save of it reads back as the same catalogue (and saves
// to the same bytes).
// Returns the broken properties, empty when all hold.
std::vector<std::string> CheckIngredientsFile(std::string_view bytes);
// The same for bytes read as cocktails.txt, into a book (any 32-bit identifier and share of a line,
// every rating finite).
std::vector<std::string> CheckCocktailsFile(std::string_view bytes);
// The same for a pair of files loaded together: each cocktail line takes its name from the catalogue.
std::vector<std::string> CheckFilePair(std::string_view ingredients, std::string_view cocktails);

// Checks bytes as a name: Windows-1252 to UTF-8 and back gives the same bytes, and so does UTF-8 that
// has a Windows-1252 form, taken to Windows-1252 and back.
std::vector<std::string> CheckNameText(std::string_view bytes);

// Checks bytes read as familles.txt: every problem names a line of the file, and a save of the corrections
// read reads back as the same corrections with no problem (and saves to the same bytes).
std::vector<std::string> CheckFamiliesFile(std::string_view bytes);
// Checks bytes as a catalogue name, UTF-8 and Windows-1252, against the ingredient table: its spelling key
// is UTF-8 and stays its own key, and a search for the name itself finds it.
std::vector<std::string> CheckNameMatch(std::string_view bytes);

// One fuzz input: the whole bytes as ingredients.txt, as cocktails.txt, as familles.txt and as a name, and,
// when they
// hold a NUL byte, the bytes before the first NUL as ingredients.txt with those after it as cocktails.txt.
std::vector<std::string> CheckFuzzInput(std::string_view bytes);
