/*
 * Writes a synthetic ingredients.txt and cocktails.txt into the temporary folder, each built whole
 * in memory first, with cocktail lines drawn from a fixed seed.
 */
#include "LargeFolder.h"

#include <cstdio>
#include <random>
#include <string>

LargeFolder::LargeFolder(std::size_t ingredients, std::size_t cocktails) {
    // The numbers come first and are all of five digits, so the file order is the catalogue's order.
    const char* const tails[] = {"", " de fruits", " aromatise a la vanille", " du verger, presse a froid"};
    std::string catalogue;
    for (std::size_t i = 1; i <= ingredients; ++i) {
        char head[32];
        // The padding keeps name order up to 99999; 100000 would sort before 10001.
        std::snprintf(head, sizeof head, "Ingredient %05zu", i);
        catalogue += head;
        catalogue += tails[i % 4];
        catalogue += '\t' + std::to_string(i) + '\t';
    }
    std::mt19937 draw(7);
    // Bounds match the Ids written above, so at least one ingredient is required.
    std::uniform_int_distribution<std::size_t> id(1, ingredients);
    std::string book;
    for (std::size_t c = 0; c < cocktails; ++c) {
        book += "Cocktail " + std::to_string(c) + "\t3\t";
        for (int line = 0; line < 3; ++line) {
            // Draws are independent, so a cocktail can repeat an ingredient.
            book += std::to_string(id(draw)) + (line == 0 ? "\t50\t" : "\t25\t");
        }
        book += c % 4 == 0 ? "0.300000" : "0.800000";
        book += "\t0.500000\t0.500000\t0.500000\t0.500000\t0.500000\r\n";
    }
    WriteBytes(Path() / "ingredients.txt", catalogue);
    WriteBytes(Path() / "cocktails.txt", book);
}
