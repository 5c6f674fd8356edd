// The "Qualité des réseaux" window: its menu item, the report it shows, "Utiliser N passes", cancelling,
// and the main window working on while a report runs over its own copy of the book.
#include "WindowFixture.h"
#include "knowledge/IngredientKnowledge.h"
#include "learning/ModelReport.h"
#include "learning/ReportText.h"
#include "ui/ReportDialog.h"
#include <QAction>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <bit>

namespace {

std::vector<uint64_t> Bits(const std::vector<double>& values) {
    std::vector<uint64_t> bits;
    for (const double v : values) {
        bits.push_back(std::bit_cast<uint64_t>(v));
    }
    return bits;
}

class ReportWindowTest : public WindowTest {
protected:
    TFrmMain& OpenBook(const char* cocktails = kSixCocktails) {
        folder.Write("ingredients.txt", kFourIngredients);
        folder.Write("cocktails.txt", cocktails);
        return Open();
    }

    // Chooses "Qualité des réseaux…" in the "Outils" menu, without running events after it.
    TFrmQualite* ChooseReport() {
        auto* item = Find<QAction>("QualiteReseaux1");
        EXPECT_TRUE(window->Outils1->actions().contains(item));
        EXPECT_EQ(item->text(), QStringLiteral("Qualité des réseaux…"));
        item->trigger();
        return window->findChild<TFrmQualite*>(QStringLiteral("FrmQualite"));
    }

    // Runs events until the report has ended; false when it has not after a minute.
    static bool WaitForEnd(const TFrmQualite* report) {
        QElapsedTimer clock;
        clock.start();
        while (report->Running() && clock.elapsed() < 60'000) {
            QTest::qWait(5);
        }
        return !report->Running();
    }

    // The report the core makes of the window's book.
    ModelReport CoreReport(int32_t passes) const {
        const std::atomic<bool> cancel{false};
        const CatalogueFacts facts =
            DescribeCatalogue(IngredientKnowledge::Shipped(), window->Catalogue(), window->Book(), {});
        return *RunModelReport(CopyReportBook(window->Catalogue(), window->Book(), facts), {passes, 1}, {}, cancel);
    }
};

TEST_F(ReportWindowTest, TheMenuItemShowsTheReportOfTheBookAndUsePassesFillsEdNbIt) {
    OpenBook();
    Type("EdNbIt", "29");
    TFrmQualite* report = ChooseReport();
    ASSERT_NE(report, nullptr);
    EXPECT_FALSE(report->isModal());
    EXPECT_TRUE(report->isVisible());
    EXPECT_EQ(report->EdNbPasses->value(), 30);
    ASSERT_TRUE(WaitForEnd(report));
    ASSERT_NE(report->Shown(), nullptr);
    EXPECT_EQ(report->PbRapport->value(), report->PbRapport->maximum());
    const ModelReport core = CoreReport(30);
    const ModelReport& shown = *report->Shown();
    EXPECT_EQ(shown.cocktails, 6u);
    EXPECT_EQ(shown.passes, 30);
    for (const auto& [panel, want, got] : {std::tuple{&report->Notes, &core.rating, &shown.rating},
                                           std::tuple{&report->Gout, &core.taste, &shown.taste}}) {
        EXPECT_EQ(Bits(got->heldOut), Bits(want->heldOut));
        EXPECT_EQ(Bits(got->training), Bits(want->training));
        EXPECT_EQ(got->bestPasses, want->bestPasses);
        // The curves from pass 1 to 30 on a logarithmic axis, the average as a level line across.
        const QList<QPointF> heldOut = panel->heldOut->points();
        ASSERT_EQ(heldOut.size(), 30);
        EXPECT_EQ(heldOut.front(), QPointF(1, want->heldOut.front()));
        EXPECT_EQ(heldOut.back(), QPointF(30, want->heldOut.back()));
        EXPECT_EQ(panel->training->points().size(), 30);
        EXPECT_EQ(panel->baseline->points(),
                  (QList<QPointF>{QPointF(1, want->baseline), QPointF(30, want->baseline)}));
        const QList<QAbstractAxis*> axes = panel->heldOut->attachedAxes();
        EXPECT_TRUE(std::any_of(axes.begin(), axes.end(), [](const QAbstractAxis* axis) {
            return qobject_cast<const QLogValueAxis*>(axis);
        }));
        EXPECT_EQ(panel->sentence->text().toStdString(), QualitySentence(*want));
        EXPECT_EQ(panel->figures->text().toStdString(),
                  LastPassFigures(*want) + "\n" + BestPassFigures(*want));
        EXPECT_EQ(panel->usePasses->text().toStdString(), "Utiliser " + PassesText(want->bestPasses));
    }
    // The predictor's block, from the same book.
    EXPECT_EQ(report->LblPredicteurNote->text().toStdString(),
              PredictorSentence(TrainingKind::Rating, core.predictor.rating));
    EXPECT_EQ(report->LblPredicteurGout->text().toStdString(),
              PredictorSentence(TrainingKind::Taste, core.predictor.taste));
    EXPECT_EQ(report->LblPredicteurAppris->text().toStdString(), PredictorTrainingFigures(core.predictor));
    EXPECT_EQ(Bits({shown.predictor.rating.heldOut, shown.predictor.taste.heldOut}),
              Bits({core.predictor.rating.heldOut, core.predictor.taste.heldOut}));
    // Six cocktails: a warning, and all six in the list of the worst predicted, farthest first.
    EXPECT_TRUE(report->LblAvertissement->isVisible());
    EXPECT_NE(report->LblAvertissement->text().indexOf(QStringLiteral("ne compte que 6 cocktails")), -1);
    const std::vector<MissedCocktail> worst = WorstPredicted(core.rating, kWorstShown);
    ASSERT_EQ(report->LstPiresCocktails->topLevelItemCount(), 6);
    for (int row = 0; row < 6; ++row) {
        const QTreeWidgetItem* item = report->LstPiresCocktails->topLevelItem(row);
        const MissedCocktail& missed = worst[static_cast<std::size_t>(row)];
        EXPECT_EQ(item->text(0).toStdString(), core.names[missed.index]);
        EXPECT_EQ(item->text(1).toStdString(), FrenchDecimal(static_cast<double>(missed.rating), 2));
        EXPECT_EQ(item->text(2).toStdString(), FrenchDecimal(static_cast<double>(missed.predicted), 2));
    }
    // "Utiliser N passes" types N - 1, since a run makes the typed count + 1.
    Click("BtnPassesGout");
    EXPECT_EQ(window->EdNbIt->text(), QString::number(core.taste.bestPasses - 1));
    Click("BtnPassesNotes");
    EXPECT_EQ(window->EdNbIt->text(), QString::number(core.rating.bestPasses - 1));

    // Chosen again while shown, the window comes forward as it is; closed and chosen again, it reports
    // anew with the count now typed.
    EXPECT_EQ(ChooseReport(), report);
    EXPECT_FALSE(report->Running());
    EXPECT_NE(report->Shown(), nullptr);
    report->close();
    EXPECT_EQ(ChooseReport(), report);
    EXPECT_EQ(report->EdNbPasses->value(), core.rating.bestPasses);
    ASSERT_TRUE(WaitForEnd(report));
    EXPECT_EQ(report->Shown()->passes, core.rating.bestPasses);
    EXPECT_TRUE(messages.information.empty());
}

// The axes' labels are French numbers: the rating network's errors on learned cocktails fall below 0,1
// within 200 passes, and that decade is written with a decimal comma; no label has a decimal point.
TEST_F(ReportWindowTest, TheAxesWriteFrenchNumbers) {
    OpenBook();
    Type("EdNbIt", "199");
    TFrmQualite* report = ChooseReport();
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(WaitForEnd(report));
    const auto labelsOf = [](const TFrmQualite::NetworkPanel& panel) {
        // The axes lay out their labels on the events that the new ranges posted.
        Settle();
        panel.chart->grab();
        QStringList labels;
        for (const QGraphicsItem* item : panel.chart->scene()->items()) {
            if (const auto* text = dynamic_cast<const QGraphicsTextItem*>(item)) {
                labels << text->toPlainText();
            }
        }
        return labels;
    };
    ASSERT_LT(report->Notes.errors->min(), 0.1);
    EXPECT_TRUE(labelsOf(report->Notes).contains(QStringLiteral("0,1")))
        << labelsOf(report->Notes).join(QLatin1Char(' ')).toStdString();
    for (const TFrmQualite::NetworkPanel* panel : {&report->Notes, &report->Gout}) {
        const QStringList labels = labelsOf(*panel);
        const std::string shown = labels.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(labels.contains(QStringLiteral("200"))) << shown;
        EXPECT_TRUE(labels.filter(QRegularExpression(QStringLiteral("\\d\\.\\d"))).isEmpty()) << shown;
    }
}

TEST_F(ReportWindowTest, WhileItRunsTheWindowWorksOnAndCancelShowsNothing) {
    OpenBook();
    Type("EdNbIt", "999999");
    TFrmQualite* report = ChooseReport();
    ASSERT_NE(report, nullptr);
    Settle();
    ASSERT_TRUE(report->Running());
    EXPECT_TRUE(report->BtnAnnuler->isEnabled());
    EXPECT_FALSE(report->BtnLancer->isEnabled());
    // The window trains a network meanwhile.
    Type("EdNbIt", "3");
    Click("Button1");
    EXPECT_TRUE(window->RnaNotesOk);
    EXPECT_EQ(window->Series1->points().size(), 4);
    ASSERT_TRUE(report->Running());

    Click("BtnAnnuler");
    ASSERT_TRUE(WaitForEnd(report));
    EXPECT_EQ(report->Shown(), nullptr);
    EXPECT_EQ(report->LblEtat->text(), QStringLiteral("Rapport annulé."));
    EXPECT_EQ(report->PbRapport->value(), 0);
    for (const TFrmQualite::NetworkPanel* panel : {&report->Notes, &report->Gout}) {
        EXPECT_TRUE(panel->heldOut->points().isEmpty());
        EXPECT_TRUE(panel->training->points().isEmpty());
        EXPECT_TRUE(panel->baseline->points().isEmpty());
        EXPECT_TRUE(panel->sentence->text().isEmpty());
        EXPECT_TRUE(panel->figures->text().isEmpty());
        EXPECT_FALSE(panel->usePasses->isEnabled());
    }
    EXPECT_EQ(report->LstPiresCocktails->topLevelItemCount(), 0);
    EXPECT_TRUE(report->LblPredicteurNote->text().isEmpty());
    EXPECT_TRUE(report->LblPredicteurGout->text().isEmpty());
    EXPECT_TRUE(report->LblPredicteurAppris->text().isEmpty());
    EXPECT_TRUE(messages.information.empty());
    EXPECT_TRUE(messages.errors.empty());

    // A report still running when the window goes is stopped with it.
    report->EdNbPasses->setValue(1000000);
    Click("BtnLancer");
    ASSERT_TRUE(report->Running());
    window.reset();
}

TEST_F(ReportWindowTest, TheReportKeepsTheBookAsItWasWhenItStarted) {
    OpenBook();
    Type("EdNbIt", "19");
    const ModelReport before = CoreReport(20);
    TFrmQualite* report = ChooseReport();
    ASSERT_NE(report, nullptr);
    // Gin seul leaves the book before the report's end can be shown.
    window->SetBookSelection({false, false, true, false, false, false});
    window->BtnSupprimerCocktailClick();
    ASSERT_EQ(window->Book().Count(), 5u);
    ASSERT_TRUE(WaitForEnd(report));
    ASSERT_NE(report->Shown(), nullptr);
    EXPECT_EQ(report->Shown()->names, before.names);
    EXPECT_EQ(Bits(report->Shown()->rating.heldOut), Bits(before.rating.heldOut));
}

TEST_F(ReportWindowTest, ALongReportShowsItsCurvesAtEvenStepsUpToTheLastPass) {
    OpenBook();
    Type("EdNbIt", "9998");
    TFrmQualite* report = ChooseReport();
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(WaitForEnd(report));
    ASSERT_NE(report->Shown(), nullptr);
    const std::vector<double>& heldOut = report->Shown()->rating.heldOut;
    const QList<QPointF> points = report->Notes.heldOut->points();
    // Passes 1, 4, 7, ..., 9997 and the last one, 9999: at most 4000 points.
    ASSERT_EQ(points.size(), 3334);
    EXPECT_EQ(points[1], QPointF(4, heldOut[3]));
    EXPECT_EQ(points.back(), QPointF(9999, heldOut.back()));
}

TEST_F(ReportWindowTest, ABookOfOneCocktailIsRefusedWithAMessage) {
    OpenBook("Gin seul\t1\t2\t100\t0.900000\t0.6\t0.7\t0.1\t0.2\t0.8\r\n");
    TFrmQualite* report = ChooseReport();
    ASSERT_NE(report, nullptr);
    Settle();
    EXPECT_FALSE(report->Running());
    ASSERT_EQ(messages.information.size(), 1u);
    EXPECT_TRUE(
        messages.information[0].startsWith(QStringLiteral("Il faut au moins deux cocktails dans le livre")))
        << messages.information[0].toStdString();
    EXPECT_EQ(report->Shown(), nullptr);
}

} // namespace
