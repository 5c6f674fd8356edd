// The report's French texts: numbers with a decimal comma, the sentences, the warning, the worst cocktails.
#include "learning/ReportText.h"

#include <gtest/gtest.h>

namespace {

// The last entry of heldOut stands for the last pass. The training curve gets the same length with
// 0.009 in each entry, so both curves can be read at the same pass. bestPasses is fixed at 1
// whatever the curve says, so a test that needs another best pass has to set it after the call.
NetworkQuality Quality(TrainingKind kind, std::vector<double> heldOut, double baseline) {
    NetworkQuality quality;
    quality.kind = kind;
    quality.outputs = kind == TrainingKind::Rating ? 1 : 5;
    quality.training.assign(heldOut.size(), 0.009);
    quality.heldOut = std::move(heldOut);
    quality.baseline = baseline;
    quality.bestPasses = 1;
    return quality;
}

TEST(ReportText, NumbersTakeADecimalCommaAndEnoughDecimalsToDiffer) {
    EXPECT_EQ(FrenchDecimal(0.0925, 3), "0,092"); // 0.0925 is just below its decimal value
    EXPECT_EQ(FrenchDecimal(0.07349, 3), "0,073");
    EXPECT_EQ(FrenchDecimal(1.5, 2), "1,50");
    EXPECT_EQ(FrenchDecimal(0.0, 3), "0,000");
    // Three decimals already tell these two apart, so no more are added.
    EXPECT_EQ(ComparedFigures(0.0921, 0.0734), std::make_pair(std::string("0,092"), std::string("0,073")));
    // With three decimals both would read 0,123, so a fourth is added to both figures: 0,1234
    // against 0,1235.
    EXPECT_EQ(ComparedFigures(0.12341, 0.12349),
              std::make_pair(std::string("0,1234"), std::string("0,1235")));
    // A difference too small to show does not lengthen the text without end: the figures stop at
    // six decimals even though they still look alike.
    EXPECT_EQ(ComparedFigures(0.1, 0.1 + 1e-12),
              std::make_pair(std::string("0,100000"), std::string("0,100000")));
    // Equal values stay at three decimals, since more of them could never separate the two.
    EXPECT_EQ(ComparedFigures(0.25, 0.25), std::make_pair(std::string("0,250"), std::string("0,250")));
    EXPECT_EQ(PassesText(1), "1 passe");
    EXPECT_EQ(PassesText(501), "501 passes");
}

TEST(ReportText, TheSentenceSaysWhetherTheNetworkBeatsTheAverage) {
    struct Case {
        TrainingKind kind;
        double heldOut, baseline;
        const char* sentence;
    };
    const Case cases[] = {
        {TrainingKind::Rating, 0.0921, 0.0734,
         "Le réseau des notes prédit les cocktails inconnus moins bien que la moyenne du livre (0,092 contre "
         "0,073)."},
        {TrainingKind::Taste, 0.111, 0.126,
         "Le réseau du goût prédit les cocktails inconnus mieux que la moyenne du livre (0,111 contre "
         "0,126)."},
        {TrainingKind::Taste, 0.2, 0.2,
         "Le réseau du goût prédit les cocktails inconnus aussi bien que la moyenne du livre (0,200 contre "
         "0,200)."},
    };
    for (const Case& c : cases) {
        // The sentence is about the last pass, not the best one.
        EXPECT_EQ(QualitySentence(Quality(c.kind, {0.01, c.heldOut}, c.baseline)), c.sentence);
    }
    // The best pass sits in the middle so that it cannot be confused with the first or the last.
    // bestPasses counts from one: 2 reads index 1, which gives 0,072 and 0,040, while the
    // last-pass figures read index 2, which gives 0,092 and 0,009.
    NetworkQuality quality = Quality(TrainingKind::Rating, {0.08, 0.0716, 0.0921}, 0.0734);
    quality.training = {0.05, 0.04, 0.009};
    quality.bestPasses = 2;
    EXPECT_EQ(LastPassFigures(quality),
              "Après 3 passes : erreur moyenne de 0,092 sur les cocktails inconnus et de "
              "0,009 sur les cocktails appris ; la moyenne du livre fait 0,073.");
    EXPECT_EQ(BestPassFigures(quality), "Meilleur nombre de passes : 2, avec 0,072 sur les cocktails "
                                        "inconnus (0,040 sur les cocktails appris).");
    // The limit lies between these two calls: a book of 19 cocktails has a warning, one of 20 has
    // none.
    EXPECT_TRUE(FewCocktailsWarning(19));
    EXPECT_NE(FewCocktailsWarning(19)->find("ne compte que 19 cocktails"), std::string::npos);
    EXPECT_FALSE(FewCocktailsWarning(20));
}

TEST(ReportText, ThePredictorsSentencesSayWhetherItBeatsTheAverage) {
    EXPECT_EQ(PredictorHeading(), "Prédicteur");
    // The three numbers are the error on unknown cocktails, the error on learned ones and the
    // average's error. The sentence compares the first with the third and leaves the second out.
    EXPECT_EQ(PredictorSentence(TrainingKind::Rating, {0.0712, 0.05, 0.0734}),
              "Pour la note, le prédicteur prédit les cocktails inconnus mieux que la moyenne du livre (0,071 "
              "contre 0,073).");
    // 0.1263 and 0.1261 both round to 0,126, so the sentence needs the fourth decimal to justify
    // its "moins bien".
    EXPECT_EQ(PredictorSentence(TrainingKind::Taste, {0.1263, 0.05, 0.1261}),
              "Pour le goût, le prédicteur prédit les cocktails inconnus moins bien que la moyenne du livre "
              "(0,1263 contre 0,1261).");
    EXPECT_EQ(PredictorSentence(TrainingKind::Taste, {0.125, 0.1, 0.125}),
              "Pour le goût, le prédicteur prédit les cocktails inconnus aussi bien que la moyenne du livre "
              "(0,125 contre 0,125).");
    PredictorQuality quality;
    quality.rating = {0.07, 0.0521, 0.074};
    quality.taste = {0.1, 0.0809, 0.12};
    EXPECT_EQ(PredictorTrainingFigures(quality),
              "Sur les cocktails appris, le prédicteur fait 0,052 pour la note et 0,081 pour le goût.");
}

TEST(ReportText, TheWorstPredictedComeFarthestFirstInBookOrderBetweenEquals) {
    NetworkQuality quality = Quality(TrainingKind::Rating, {0.1}, 0.1);
    // The distances from 0.5 are 0, 0.5, 0.25, 0.25 and 0.5. Cocktails 1 and 4 tie for the worst
    // and 2 and 3 come next, each pair keeping the lower index first.
    quality.targets = {0.5f, 1.0f, 0.25f, 0.75f, 0.0f};
    quality.predicted = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    std::vector<std::size_t> order;
    for (const MissedCocktail& missed : WorstPredicted(quality, 4)) {
        order.push_back(missed.index);
    }
    EXPECT_EQ(order, (std::vector<std::size_t>{1, 4, 2, 3}));
    // Asking for more cocktails than there are gives the whole list, including the one predicted
    // exactly, which comes last.
    const std::vector<MissedCocktail> all = WorstPredicted(quality, 10);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0].rating, 1.0f);
    EXPECT_EQ(all[0].predicted, 0.5f);
    EXPECT_EQ(all[0].error, 0.5);
    EXPECT_EQ(all[4].index, 0u);
    // The taste network's list follows its first criterion.
    NetworkQuality taste = Quality(TrainingKind::Taste, {0.1}, 0.1);
    // Five values belong to each cocktail. Cocktail 0 is exact on its first criterion and off by 1
    // on the other four; cocktail 1 is off by 0.8 on the first alone. Summing all criteria would
    // put cocktail 0 in front.
    taste.targets = {0.1f, 0, 0, 0, 0, 0.9f, 0, 0, 0, 0};
    taste.predicted = {0.1f, 1, 1, 1, 1, 0.1f, 0, 0, 0, 0};
    EXPECT_EQ(WorstPredicted(taste, 1).front().index, 1u);
}

} // namespace
