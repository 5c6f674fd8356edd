/*
 * Takes an import through its three stages, read, plan and apply, and compares two books record by
 * record. ImportInto changes the target only if neither of the first two stages refused.
 * ExpectSameRecords checks sizes before it indexes, and compares by position, so order counts too.
 */
#include "ExchangeSupport.h"

#include "FloatBits.h"

#include <gtest/gtest.h>

ImportPlan ImportInto(TestBook& target, ExchangeFormat format, std::string_view bytes) {
    const ImportRead read = ReadImport(format, bytes);
    // The message is evaluated only when the check fails, so the refusal is dereferenced only when
    // there is one.
    EXPECT_FALSE(read.refusal) << DescribeRefusal(*read.refusal);
    const PlannedImport planned = PlanImport(read.book, target.catalogue, target.book);
    EXPECT_FALSE(planned.refusal) << DescribeRefusal(*planned.refusal);
    // EXPECT_FALSE lets the function go on after a failure, so this test is what keeps a refused
    // plan from being applied.
    if (!read.refusal && !planned.refusal) {
        ApplyImport(planned.plan, target.catalogue, target.book);
    }
    return planned.plan;
}

void ExpectSameRecords(const TestBook& expected, const TestBook& got) {
    ASSERT_EQ(got.catalogue.Count(), expected.catalogue.Count());
    for (std::size_t p = 0; p < expected.catalogue.Count(); ++p) {
        EXPECT_EQ(got.catalogue.At(p).Nom, expected.catalogue.At(p).Nom) << "position " << p;
        EXPECT_EQ(got.catalogue.At(p).Id, expected.catalogue.At(p).Id) << "position " << p;
    }
    EXPECT_EQ(got.catalogue.MaxIdIngredient(), expected.catalogue.MaxIdIngredient());
    ASSERT_EQ(got.book.Count(), expected.book.Count());
    for (std::size_t i = 0; i < expected.book.Count(); ++i) {
        const Cocktail& want = expected.book.At(i);
        const Cocktail& have = got.book.At(i);
        EXPECT_EQ(got.book.NameAt(i), expected.book.NameAt(i)) << "entry " << i;
        ASSERT_EQ(have.Ingredients.size(), want.Ingredients.size()) << expected.book.NameAt(i);
        for (std::size_t k = 0; k < want.Ingredients.size(); ++k) {
            EXPECT_EQ(have.Ingredients[k].Id, want.Ingredients[k].Id) << expected.book.NameAt(i);
            EXPECT_EQ(have.Ingredients[k].Qtite, want.Ingredients[k].Qtite) << expected.book.NameAt(i);
            // The Id must be in got's catalogue, since the entry found is dereferenced.
            EXPECT_EQ(have.Ingredients[k].Nom, got.catalogue.TrouverIngredient(want.Ingredients[k].Id)->Nom);
        }
        for (std::size_t r = 0; r < kCocktailRatings.size(); ++r) {
            // Compares bits, so a rating that is off by the smallest step fails.
            EXPECT_EQ(Bits(have.*kCocktailRatings[r]), Bits(want.*kCocktailRatings[r]))
                << expected.book.NameAt(i) << " rating " << r;
        }
    }
}

std::string FormatName(ExchangeFormat format) {
    return format == ExchangeFormat::Json ? "Json" : "Csv";
}
