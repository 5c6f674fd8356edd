// The training, generator and usage tabs, and the makeable-cocktails selection, driven by object names.
#include "FixedSecond.h"
#include "WindowFixture.h"
#include "learning/MemoryCheck.h"
#include "learning/UsableProcessors.h"
#include "learning/Usage.h"
#include "neural/Random.h"
#include "ui/RunInterruption.h"
#include "ui/UsageBars.h"
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>

namespace {

// Drives the real window on a small book: Button1 trains RnaNotes, Button2 trains RnaGout, and the
// generator runs only when both RnaNotesOk and RnaGoutOk are set. Results are read back from the
// chart series, the progress bars and the list of the generated cocktail. A run holds the window's
// thread until it ends, so whatever must happen during a run is put on a timer before the click
// that starts it. Where two runs must agree, FixedSecond pins the clock to this value, because the
// random draws depend on the second of the start.
constexpr int64_t kSecond = 1'700'000'000;

// The title that a run ending on these points shows.
QString TitleOf(const QXYSeries* means, const QXYSeries* spreads) {
    // Reads the last point of each curve, so both must hold at least one. The four decimals have
    // to match the window's own format, as the titles are compared as whole strings.
    return QString::asprintf("Last moy: %0.4f\nLast Max-Min: %0.4f", means->points().back().y(),
                             spreads->points().back().y());
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        // Returning false lets the event go on to the widget, so counting does not stop the
        // painting it counts.
        return false;
    }
};

class LearningWindowTest : public WindowTest {
protected:
    TFrmMain& OpenBook() {
        // Both files have to be on disk before Open(), which reads them.
        folder.Write("ingredients.txt", kFourIngredients);
        folder.Write("cocktails.txt", kSixCocktails);
        return Open();
    }

    // Trains both networks with the typed count.
    void TrainBoth(const QString& typed) {
        // Training runs from pass 0 up to the typed number, so a typed 12 gives 13 passes and 13
        // points on each curve. Both buttons read the same edit.
        Type("EdNbIt", typed);
        Click("Button1");
        Click("Button2");
        ASSERT_TRUE(window->RnaNotesOk && window->RnaGoutOk);
    }

    // The rows of the generated cocktail: caption, share and Id texts.
    std::vector<QStringList> GeneratedRows() const {
        std::vector<QStringList> rows;
        const QTreeWidget* list = window->LstGeneratedCocktail;
        for (int r = 0; r < list->topLevelItemCount(); ++r) {
            const QTreeWidgetItem* item = list->topLevelItem(r);
            rows.push_back({item->text(0), item->text(1), item->text(2)});
        }
        return rows;
    }

    // Returns a copy, so the points of one run can still be compared after the next run has
    // replaced those of the series.
    static std::vector<QPointF> Points(const QXYSeries* series) {
        const QList<QPointF> points = series->points();
        return {points.begin(), points.end()};
    }
};

TEST_F(LearningWindowTest, DefaultRatingRunChartsEveryPassAndSetsTheTitle) {
    TFrmMain& w = OpenBook();
    auto* bar = Find<QProgressBar>("PbEquilibrage");
    int advances = 0;
    int highest = 0;
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
        // Only moves to a value above 0 count as advances; the return to 0 at the end is left out.
        advances += value > 0 ? 1 : 0;
        highest = std::max(highest, value);
    });
    ASSERT_EQ(Find<QLineEdit>("EdNbIt")->text(), QStringLiteral("500"));
    // Counts the paint events that reach the bar while the filter is installed, from just before
    // the click until just after it.
    PaintCounter painted;
    bar->installEventFilter(&painted);
    // Clicks directly and leaves Settle() for later, so that paints made by events handled after
    // the run cannot enter the count.
    QTest::mouseClick(Find<QPushButton>("Button1"), Qt::LeftButton);
    // The bar repainted itself while the run held the thread, before any pending event ran.
    const int paintsDuringRun = painted.paints;
    bar->removeEventFilter(&painted);
    Settle();
    // Far below the 501 moves of the bar, so the test does not demand one paint for each move,
    // only that the bar is seen to advance.
    EXPECT_GE(paintsDuringRun, 50);
    EXPECT_TRUE(messages.information.empty());
    EXPECT_TRUE(messages.errors.empty());
    EXPECT_EQ(w.Series1->count(), 501);
    EXPECT_EQ(w.Series5->count(), 501);
    EXPECT_EQ(w.Series1->name(), QStringLiteral("Moyenne"));
    EXPECT_EQ(w.Series5->name(), QStringLiteral("Max - Min"));
    EXPECT_EQ(w.Series1->points().front().x(), 0.0);
    EXPECT_EQ(w.Series1->points().back().x(), 500.0);
    EXPECT_EQ(w.ChartTitle(w.Chart1), TitleOf(w.Series1, w.Series5));
    EXPECT_TRUE(w.ChartTitle(w.Chart1).startsWith(QStringLiteral("Last moy: 0.")));
    // The bar moved once per pass while the run went on, and is back at 0.
    EXPECT_EQ(advances, 501);
    // The typed 500 gives passes 0 to 500, which is 501 steps, and the maximum of the bar is that
    // same count.
    EXPECT_EQ(highest, 501);
    EXPECT_EQ(bar->maximum(), 501);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(w.RnaNotesOk);
    EXPECT_FALSE(w.RnaGoutOk);
    ASSERT_NE(w.RnaNotes, nullptr);
    // One input for each of the four ingredients, three times as many hidden neurons (3 x 4 = 12)
    // and one output. The test with 940 ingredients relies on the same factor for its 2820.
    EXPECT_EQ(w.RnaNotes->LayerSizes, (std::vector<uint32_t>{4, 12, 1}));
}

TEST_F(LearningWindowTest, TasteRunReplacesTheCurvesAndMinusOneGivesNoPass) {
    TFrmMain& w = OpenBook();
    Type("EdNbIt", QStringLiteral("30"));
    Click("Button1");
    // A typed 0 still makes one pass, pass 0, so each curve holds a single point; the 31 points of
    // the run before must be gone.
    Type("EdNbIt", QStringLiteral("0"));
    Click("Button2");
    EXPECT_EQ(w.Series1->count(), 1);
    EXPECT_EQ(w.Series5->count(), 1);
    const QString title = w.ChartTitle(w.Chart1);
    EXPECT_EQ(title, TitleOf(w.Series1, w.Series5));
    EXPECT_TRUE(w.RnaNotesOk && w.RnaGoutOk);
    ASSERT_NE(w.RnaGout, nullptr);
    // The same four inputs as the rating network, but five outputs where that one has a single
    // output.
    EXPECT_EQ(w.RnaGout->LayerSizes, (std::vector<uint32_t>{4, 8, 5}));

    // The number of passes is -1 + 1 = 0, which the bar accepts as its maximum. The curves are
    // cleared and nothing is drawn. With no last point the title stays that of the taste run, and
    // the network still counts as trained.
    Type("EdNbIt", QStringLiteral("-1"));
    Click("Button1");
    EXPECT_EQ(w.Series1->count(), 0);
    EXPECT_EQ(w.Series5->count(), 0);
    EXPECT_EQ(w.ChartTitle(w.Chart1), title);
    EXPECT_EQ(w.PbEquilibrage->value(), 0);
    EXPECT_TRUE(w.RnaNotesOk);
    EXPECT_TRUE(messages.errors.empty());
}

TEST_F(LearningWindowTest, AFailedTrainingRunLeavesItsNetworkUntrained) {
    TFrmMain& w = OpenBook();
    TrainBoth(QStringLiteral("12"));
    ASSERT_EQ(w.Series1->count(), 13);
    const QString title = w.ChartTitle(w.Chart1);

    // Not a whole number: a new untrained network, nothing else changes.
    Type("EdNbIt", QStringLiteral("douze"));
    Click("Button1");
    EXPECT_EQ(messages.errors,
              (std::vector<QString>{QStringLiteral("'douze' n'est pas une valeur entière correcte.")}));
    // The network was already replaced when the number was read, so there is one, but its flag is
    // down. Code that uses a network has to look at the flag and not only at the pointer.
    ASSERT_NE(w.RnaNotes, nullptr);
    EXPECT_FALSE(w.RnaNotesOk);
    EXPECT_TRUE(w.RnaGoutOk);
    // The number is read before the curves are cleared, so the 13 points of the earlier run
    // survive the error.
    EXPECT_EQ(w.Series1->count(), 13);
    EXPECT_EQ(w.ChartTitle(w.Chart1), title);

    // Below -1: the progress bar refuses the maximum after both curves were cleared.
    messages.Clear();
    // The maximum would be -5 + 1 = -4, which the bar refuses. This step comes after the clearing
    // of the curves, hence the empty series below, unlike with the unreadable number.
    Type("EdNbIt", QStringLiteral("-5"));
    Click("Button2");
    EXPECT_EQ(messages.errors,
              (std::vector<QString>{QStringLiteral("Propriété TProgressBar hors limites.")}));
    EXPECT_EQ(w.Series1->count(), 0);
    EXPECT_EQ(w.Series5->count(), 0);
    EXPECT_EQ(w.ChartTitle(w.Chart1), title);
    EXPECT_FALSE(w.RnaGoutOk);
    EXPECT_EQ(w.PbEquilibrage->value(), 0);
    // The refused maximum leaves the earlier one in place: 12 + 1 = 13.
    EXPECT_EQ(w.PbEquilibrage->maximum(), 13);

    // The generator no longer scores with the untrained networks.
    messages.Clear();
    Click("BtnGenererCocktail");
    EXPECT_EQ(messages.information,
              (std::vector<QString>{QStringLiteral("Vous n'avez pas encore équilibré les RNA!")}));
    EXPECT_EQ(w.LstGeneratedCocktail->topLevelItemCount(), 0);
}

TEST_F(LearningWindowTest, ATrainingRunTheMemoryCannotHoldIsRefusedWithBothFigures) {
    TFrmMain& w = OpenBook();
    TrainBoth(QStringLiteral("3"));
    // Kept only to compare addresses: a refused run must leave the very same network object in
    // place, not an equal new one.
    const CNeuralNet* trained = w.RnaNotes.get();
    // Reports no free memory at all, so that even the small network of four ingredients is too
    // big.
    SetMemoryProbe([] { return std::optional<uint64_t>(0); });
    Click("Button1");
    // Takes the zero probe away right after the click. It is not part of the window and would
    // otherwise still be set for later runs.
    SetMemoryProbe({});
    EXPECT_EQ(messages.information,
              (std::vector<QString>{QStringLiteral("Mémoire insuffisante pour l'apprentissage du réseau des "
                                                   "notes : il faudrait environ 1 Mo, mais seulement 0 Mo "
                                                   "sont disponibles.")}));
    EXPECT_EQ(w.RnaNotes.get(), trained);
    EXPECT_TRUE(w.RnaNotesOk);
    // The 4 points of the run with 3 typed are still there: the refusal comes before the curves
    // are cleared.
    EXPECT_EQ(w.Series1->count(), 4);
}

TEST_F(LearningWindowTest, EmptyBookIsRefusedWithAMessage) {
    folder.Write("ingredients.txt", kFourIngredients);
    TFrmMain& w = Open();
    Click("Button1");
    EXPECT_EQ(messages.information,
              (std::vector<QString>{
                  QStringLiteral("Le livre ne contient aucun cocktail : il n'y a rien à apprendre.")}));
    // The refusal comes before a network is built, so the pointer is still null. This differs from
    // an unreadable number, which leaves an untrained network behind.
    EXPECT_EQ(w.RnaNotes, nullptr);
    EXPECT_FALSE(w.RnaNotesOk);
    EXPECT_EQ(w.Series1->count(), 0);
    EXPECT_EQ(w.ChartTitle(w.Chart1), QStringLiteral("Erreur"));
}

TEST_F(LearningWindowTest, GenerationNeedsBothNetworks) {
    TFrmMain& w = OpenBook();
    Type("EdNbIt", QStringLiteral("5"));
    // Only the rating network is trained, and one of the two is not enough for the generator.
    Click("Button1");
    Click("BtnGenererCocktail");
    EXPECT_EQ(messages.information,
              (std::vector<QString>{QStringLiteral("Vous n'avez pas encore équilibré les RNA!")}));
    EXPECT_EQ(w.Series3->count(), 0);
    EXPECT_EQ(w.LstGeneratedCocktail->topLevelItemCount(), 0);
}

TEST_F(LearningWindowTest, DefaultGenerationChartsEveryTryAndListsTheBest) {
    TFrmMain& w = OpenBook();
    TrainBoth(QStringLiteral("40"));
    // With a wanted rating of 0, every try whose predicted rating is above 0 passes, which makes
    // the number of passing tries easy to derive from the chart.
    Find<QSlider>("TbNoteVoulue")->setValue(0);
    Find<QCheckBox>("ChkArome")->setChecked(true);
    Find<QCheckBox>("ChkDouceur")->setChecked(true);
    auto* bar = Find<QProgressBar>("PbGenerationCock");
    int advances = 0;
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) { advances += value > 0 ? 1 : 0; });
    Click("BtnGenererCocktail");
    EXPECT_TRUE(messages.information.empty());
    EXPECT_TRUE(messages.errors.empty());
    EXPECT_EQ(w.Series3->count(), 2000);
    const std::vector<QPointF> ratings = Points(w.Series3);
    // Series3 has one point for each try. Those above 0 are counted here and must equal the number
    // of points in Series2, which takes only the tries that pass.
    const auto gated =
        std::count_if(ratings.begin(), ratings.end(), [](const QPointF& p) { return p.y() > 0; });
    EXPECT_EQ(w.Series2->count(), gated);
    EXPECT_GT(gated, 0);
    // The bar of the generator counts the tries themselves, 2000 typed and 2000 moves, without the
    // extra step that training makes for pass 0.
    EXPECT_EQ(advances, 2000);
    EXPECT_EQ(bar->maximum(), 2000);
    EXPECT_EQ(bar->value(), 0);

    const std::vector<QStringList> rows = GeneratedRows();
    ASSERT_FALSE(rows.empty());
    // The edit for the number of ingredients holds 3 by default, so the result may have fewer rows
    // but not more.
    ASSERT_LE(rows.size(), 3u);
    int total = 0;
    for (const QStringList& row : rows) {
        ASSERT_TRUE(row[1].endsWith(QLatin1Char('%')));
        // Removes the percent sign before the conversion. Shares are whole steps of ten, none is
        // zero, and together they make 100, for example 50, 30 and 20.
        const int percent = row[1].chopped(1).toInt();
        EXPECT_EQ(percent % 10, 0);
        EXPECT_GT(percent, 0);
        total += percent;
        const int position = CatalogueRow(row[0]);
        ASSERT_GE(position, 0) << row[0].toStdString();
        // The caption and the Id are separate columns; both must point to the same catalogue
        // entry, because keeping the cocktail stores both.
        EXPECT_EQ(row[2].toInt(), w.Catalogue().At(static_cast<std::size_t>(position)).Id);
    }
    EXPECT_EQ(total, 100);
    // The networks are only read.
    EXPECT_TRUE(w.RnaNotesOk && w.RnaGoutOk);
}

TEST_F(LearningWindowTest, RunsInTheSameSecondAgreeAndAWantedHundredLetsNothingThrough) {
    TFrmMain& w = OpenBook();
    TrainBoth(QStringLiteral("20"));
    Type("EdNbCombinaisons", QStringLiteral("300"));
    Find<QSlider>("TbNoteVoulue")->setValue(0);
    Find<QCheckBox>("ChkBeaute")->setChecked(true);
    std::vector<QPointF> first;
    std::vector<QStringList> rows;
    {
        // Both clicks happen within the same pinned second and so have to draw the same tries. The
        // object lives only to the end of this block.
        const FixedSecond second(kSecond);
        Click("BtnGenererCocktail");
        first = Points(w.Series3);
        rows = GeneratedRows();
        Click("BtnGenererCocktail");
    }
    EXPECT_EQ(Points(w.Series3), first);
    EXPECT_EQ(GeneratedRows(), rows);
    ASSERT_FALSE(rows.empty());

    // No try gets past a wanted rating of 100. The 300 tries are still charted in Series3, Series2
    // stays empty, and the list keeps the last result instead of being cleared.
    Find<QSlider>("TbNoteVoulue")->setValue(100);
    Click("BtnGenererCocktail");
    EXPECT_EQ(w.Series3->count(), 300);
    EXPECT_EQ(w.Series2->count(), 0);
    EXPECT_EQ(GeneratedRows(), rows);
    EXPECT_TRUE(messages.information.empty());
}

TEST_F(LearningWindowTest, GenerationErrorsAndRefusalsStopAtTheirStep) {
    TFrmMain& w = OpenBook();
    TrainBoth(QStringLiteral("10"));
    Find<QSlider>("TbNoteVoulue")->setValue(0);
    Type("EdNbCombinaisons", QStringLiteral("50"));
    Click("BtnGenererCocktail");
    const std::vector<QStringList> rows = GeneratedRows();
    ASSERT_FALSE(rows.empty());
    ASSERT_EQ(w.Series3->count(), 50);

    Type("EdNbIngredients", QStringLiteral("trois"));
    Click("BtnGenererCocktail");
    EXPECT_EQ(messages.errors,
              (std::vector<QString>{QStringLiteral("'trois' n'est pas une valeur entière correcte.")}));
    // The number of ingredients is read before the charts are cleared, so the 50 points of the
    // last good run remain.
    EXPECT_EQ(w.Series3->count(), 50);

    messages.Clear();
    // A readable number that makes no sense is refused with an information message, not an error,
    // and also before the charts are touched.
    Type("EdNbIngredients", QStringLiteral("0"));
    Click("BtnGenererCocktail");
    ASSERT_EQ(messages.information.size(), 1u);
    EXPECT_EQ(messages.information[0], QStringLiteral("Donner au moins un ingrédient par cocktail généré."));
    EXPECT_EQ(w.Series3->count(), 50);

    messages.Clear();
    // Puts a valid number of ingredients back, so that the run gets as far as the progress bar and
    // fails there on the negative count.
    Type("EdNbIngredients", QStringLiteral("3"));
    Type("EdNbCombinaisons", QStringLiteral("-3"));
    Click("BtnGenererCocktail");
    EXPECT_EQ(messages.errors,
              (std::vector<QString>{QStringLiteral("Propriété TProgressBar hors limites.")}));
    EXPECT_EQ(w.Series3->count(), 0);
    EXPECT_EQ(w.Series2->count(), 0);
    // The charts are cleared by then, but the list is replaced only once there is a new best try.
    EXPECT_EQ(GeneratedRows(), rows);

    // No try: both charts stay empty and the list keeps its rows.
    messages.Clear();
    // Zero tries is a valid maximum for the bar, so this run ends without an error, unlike the -3
    // above.
    Type("EdNbCombinaisons", QStringLiteral("0"));
    Click("BtnGenererCocktail");
    EXPECT_TRUE(messages.errors.empty());
    EXPECT_EQ(w.Series3->count(), 0);
    EXPECT_EQ(GeneratedRows(), rows);
    EXPECT_EQ(w.PbGenerationCock->value(), 0);
}

// Runs of 2147483647 passes or tries, which would hold the window for days, stopped by Escape.
TEST_F(LearningWindowTest, EscapeStopsAVeryLongRunAndNothingElseReactsMeanwhile) {
    struct Case {
        const char* edit;
        // The training row types 2147483646, one less than the generation row, because training
        // adds one pass and 2147483647 is the largest 32-bit signed value.
        const char* typed;
        const char* button;
        const char* bar;
    };
    // The generation first: the stopped training leaves the rating network untrained.
    for (const Case c : {Case{"EdNbCombinaisons", "2147483647", "BtnGenererCocktail", "PbGenerationCock"},
                         Case{"EdNbIt", "2147483646", "Button1", "PbEquilibrage"}}) {
        SCOPED_TRACE(c.button);
        // Closes the window of the previous turn before the files are written and opened again, so
        // each turn starts with its own networks and texts.
        window.reset();
        TFrmMain& w = OpenBook();
        TrainBoth(QStringLiteral("10"));
        const QString title = w.ChartTitle(w.Chart1);
        Find<QSlider>("TbNoteVoulue")->setValue(0);
        // Gives the add button something to add: a click that got through during the run would
        // bring the catalogue from 4 entries to 5.
        Type("EdIngredient", QStringLiteral("Rhum"));
        Type(c.edit, QString::fromLatin1(c.typed));
        // During the run: a click on a button and keys typed in an edit, then Escape.
        QTimer::singleShot(100, [&] {
            QTest::mouseClick(w.BtnAjouterIngredient, Qt::LeftButton);
            // Were the key accepted, the edit would no longer read 3.
            QTest::keyClicks(w.EdNbIngredients, QStringLiteral("9"));
        });
        QElapsedTimer clock;
        // -1 stands for not happened yet, in both variables. The checks after the run need both to
        // have been set.
        qint64 escaped = -1;
        qint64 ended = -1;
        QTimer::singleShot(300, [&] {
            // The time is taken before the key is sent, so the handling of the key counts towards
            // the delay.
            escaped = clock.elapsed();
            QTest::keyClick(&w, Qt::Key_Escape);
        });
        // The bar goes back to 0 as soon as the tries or passes end, before their points are charted.
        auto* bar = Find<QProgressBar>(c.bar);
        const QMetaObject::Connection watch =
            QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
                // Ignores a return to 0 before Escape and keeps only the first one after it.
                if (value == 0 && escaped >= 0 && ended < 0) {
                    ended = clock.elapsed();
                }
            });
        clock.start();
        Click(c.button);
        // The slot refers to locals of this turn, while the bar lives on until the next turn
        // resets the window.
        QObject::disconnect(watch);
        ASSERT_GE(escaped, 0);
        ASSERT_GE(ended, 0);
        // Measures from Escape to the return of the bar, so the time spent on charting a large
        // number of points afterwards is left out.
        EXPECT_LT(ended - escaped, 1000);
        EXPECT_EQ(w.Catalogue().Count(), 4u);
        EXPECT_EQ(w.EdNbIngredients->text(), QStringLiteral("3"));
        EXPECT_TRUE(messages.information.empty());
        EXPECT_TRUE(messages.errors.empty());
        // The string object makes this a comparison of text; two char pointers would be compared
        // by address.
        if (std::string(c.button) == "Button1") {
            // A failed run: untrained, the passes made charted, the title as it was.
            EXPECT_FALSE(w.RnaNotesOk);
            EXPECT_GT(w.Series1->count(), 0);
            // Both curves hold every pass made (their series take only the points their lines need).
            ASSERT_NE(w.LineValues(w.Series1), nullptr);
            ASSERT_NE(w.LineValues(w.Series5), nullptr);
            EXPECT_GT(w.LineValues(w.Series1)->size(), 0u);
            // The two curves advance together, so a run stopped in the middle must not leave one a
            // pass ahead of the other.
            EXPECT_EQ(w.LineValues(w.Series5)->size(), w.LineValues(w.Series1)->size());
            EXPECT_EQ(w.ChartTitle(w.Chart1), title);
            EXPECT_EQ(w.PbEquilibrage->value(), 0);
        } else {
            // The best of the tries made is listed.
            EXPECT_GT(w.Series3->count(), 0);
            EXPECT_FALSE(GeneratedRows().empty());
            EXPECT_EQ(w.PbGenerationCock->value(), 0);
            // A stopped generation only read the networks, so both remain usable, whereas a
            // stopped training loses its flag.
            EXPECT_TRUE(w.RnaNotesOk && w.RnaGoutOk);
        }
    }
}

// A message box that another window opens during a run (a model report that failed) takes the user's
// keys: Escape closes it, the run goes on, and a second Escape stops the run.
TEST_F(LearningWindowTest, ABoxOpenedDuringARunCanBeAnswered) {
    TFrmMain& w = OpenBook();
    TrainBoth(QStringLiteral("1"));
    Find<QSlider>("TbNoteVoulue")->setValue(0);
    Type("EdNbCombinaisons", QStringLiteral("2147483647"));
    bool answered = false;
    bool forced = false;
    QTimer::singleShot(100, [&] {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Calvora"), QStringLiteral("Rapport"));
        // With the box as context, the timer is dropped if the box is destroyed first, so it
        // cannot send a key to a dead widget.
        QTimer::singleShot(50, &box, [&] { QTest::keyClick(&box, Qt::Key_Escape); });
        // Were the keys swallowed, the box would never close: closed here, the test fails instead.
        QTimer::singleShot(2000, &box, [&] {
            forced = true;
            box.done(0);
        });
        // Waits in an event loop of its own, nested in the running generation, until Escape or the
        // two-second fallback closes the box.
        box.exec();
        // A box closed by the fallback does not count as answered, though exec() returns in both
        // cases.
        answered = !forced;
        // Planned only once the box is closed, so this second Escape goes to the window and ends
        // the run.
        QTimer::singleShot(100, [&] { QTest::keyClick(&w, Qt::Key_Escape); });
    });
    Click("BtnGenererCocktail");
    EXPECT_TRUE(answered);
    EXPECT_FALSE(GeneratedRows().empty());
    EXPECT_EQ(w.PbGenerationCock->value(), 0);
}

TEST_F(LearningWindowTest, TheCloseButtonStopsALongRunAndTheProgressBarSaysEscapeDoes) {
    TFrmMain& w = OpenBook();
    TrainBoth(QStringLiteral("1"));
    Type("EdNbIt", QStringLiteral("2147483646"));
    QString tip;
    // The hint shows once the run has gone on for a second.
    QTimer::singleShot(1300, [&] {
        // Has to be read while the run is going on, since the hint is gone once it has ended. An
        // empty string stands for a hint that was not shown.
        tip = QToolTip::isVisible() ? QToolTip::text() : QString();
        w.close();
    });
    Click("Button1");
    EXPECT_EQ(tip, TrainingStopHint());
    EXPECT_EQ(w.PbEquilibrage->toolTip(), TrainingStopHint());
    // Closing stops the training in the same way as Escape does, so the network is left untrained.
    EXPECT_FALSE(w.RnaNotesOk);
    // The close asked during the run is made once it has ended; nothing was changed, so nothing is asked.
    Settle();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(messages.questions.empty());
    EXPECT_FALSE(QToolTip::isVisible());
}

TEST_F(LearningWindowTest, KeepingTheResultAddsAnUnratedCocktailEachTime) {
    TFrmMain& w = OpenBook();
    // Neither a name nor a result exists yet, and only the name is asked for: it is checked first.
    // With the name typed, the second click gets to the missing result.
    Click("BtnValiderCocktail");
    Type("EdTitreCocktailGenere", QStringLiteral("Surprise"));
    Click("BtnValiderCocktail");
    EXPECT_EQ(messages.information, (std::vector<QString>{QStringLiteral("Donner un nom au cocktail"),
                                                          QStringLiteral("Generer un cocktail")}));
    EXPECT_EQ(w.Book().Count(), 6u);

    TrainBoth(QStringLiteral("10"));
    Find<QSlider>("TbNoteVoulue")->setValue(0);
    Type("EdNbCombinaisons", QStringLiteral("100"));
    Type("EdNbIngredients", QStringLiteral("4"));
    Click("BtnGenererCocktail");
    const std::vector<QStringList> rows = GeneratedRows();
    ASSERT_FALSE(rows.empty());
    Click("BtnValiderCocktail");
    // Keeping does not use up the result and does not refuse a name already in the book, so a
    // second click adds a second cocktail: 6 + 2 = 8.
    Click("BtnValiderCocktail");
    ASSERT_EQ(w.Book().Count(), 8u);
    const int row = BookRow(QStringLiteral("Surprise"));
    ASSERT_GE(row, 0);
    // BookRow gives the row of one of the two, and the other must stand directly after it under
    // the same name.
    EXPECT_EQ(w.Book().NameAt(static_cast<std::size_t>(row) + 1), "Surprise");
    for (const std::size_t index : {static_cast<std::size_t>(row), static_cast<std::size_t>(row) + 1}) {
        const Cocktail& kept = w.Book().At(index);
        EXPECT_EQ(BookRowIcon(static_cast<int>(index)), 1);
        for (const float rating :
             {kept.Note, kept.Beaute, kept.Arome, kept.Fraicheur, kept.Douceur, kept.Longueur}) {
            EXPECT_EQ(rating, 0.0f);
        }
        ASSERT_EQ(kept.Ingredients.size(), rows.size());
        for (std::size_t j = 0; j < rows.size(); ++j) {
            EXPECT_EQ(QString::fromStdString(kept.Ingredients[j].Nom), rows[j][0]);
            // The list shows a share as text such as 40%, while the kept cocktail stores the plain
            // number 40.
            EXPECT_EQ(kept.Ingredients[j].Qtite, rows[j][1].chopped(1).toInt());
            EXPECT_EQ(kept.Ingredients[j].Id, rows[j][2].toInt());
        }
    }
}

TEST_F(LearningWindowTest, UsageChartCountsWellRatedLinesWithFreshColours) {
    TFrmMain& w = OpenBook();
    // A copy of the program's generator, taken before the click. It draws the same colours as the
    // window without moving the window's own sequence.
    RandomGenerator replay = ProgramRandom();
    Click("BtnMajFreqIngre");
    // Citron, Gin (twice in "Double gin"), Tonic, Vodka; "Gin tonic faible" is rated 0.5.
    const std::vector<double> expected{1, 5, 2, 1};
    const std::vector<IngredientBar>& bars = w.ShownUsageBars();
    ASSERT_EQ(bars.size(), 4u);
    for (std::size_t p = 0; p < bars.size(); ++p) {
        EXPECT_EQ(bars[p].value, expected[p]) << p;
        // The count is also written into the catalogue entry, not only into the bar.
        EXPECT_EQ(w.Catalogue().At(p).Freq, static_cast<int32_t>(expected[p]));
        EXPECT_EQ(bars[p].label, w.Catalogue().At(p).Nom);
        // One colour is drawn for each bar in catalogue order. An additional draw anywhere in the
        // update would shift all the colours after it.
        const BarColour colour = DrawBarColour(replay);
        EXPECT_EQ(bars[p].colour.Value(), colour.Value()) << p;
    }
    ASSERT_EQ(w.Series4->Count(), 4u);
    EXPECT_EQ(w.Series4->Value(1), 5.0);
    EXPECT_EQ(w.Series4->Brush(1).color(),
              QColor(bars[1].colour.red, bars[1].colour.green, bars[1].colour.blue));

    Click("BtnMajFreqIngre");
    ASSERT_EQ(w.ShownUsageBars().size(), 4u);
    for (std::size_t p = 0; p < 4; ++p) {
        EXPECT_EQ(w.ShownUsageBars()[p].value, expected[p]);
        // The replay goes on where the first loop stopped, after four colours. The values are the
        // same again, so the counts start afresh on each click, but the colours are the next four.
        EXPECT_EQ(w.ShownUsageBars()[p].colour.Value(), DrawBarColour(replay).Value());
    }
}

TEST_F(LearningWindowTest, SelectingTwoIngredientsSelectsTheMakeableCocktails) {
    TFrmMain& w = OpenBook();
    ClickRow(w.LstCocktails, BookRow(QStringLiteral("Vodka tonic")));
    ASSERT_EQ(w.SelectedCocktails().size(), 1u);
    // One ingredient: the book keeps its selection.
    ClickRow(w.LstIngredients, CatalogueRow(QStringLiteral("Gin")));
    // The selection in the book only follows once two ingredients are selected; a single one must
    // not disturb what the user chose.
    EXPECT_EQ(w.SelectedCocktails(),
              (std::vector<std::size_t>{static_cast<std::size_t>(BookRow(QStringLiteral("Vodka tonic")))}));
    // Control adds Tonic to the selection; a plain click would replace Gin and leave one
    // ingredient.
    ClickRow(w.LstIngredients, CatalogueRow(QStringLiteral("Tonic")), Qt::ControlModifier);
    ASSERT_EQ(w.SelectedIngredients().size(), 2u);
    std::vector<QString> selected;
    for (const std::size_t index : w.SelectedCocktails()) {
        selected.push_back(QString::fromStdString(w.Book().NameAt(index)));
    }
    // The new selection replaces the old one, so Vodka tonic is gone: it cannot be made from gin
    // and tonic alone.
    EXPECT_EQ(selected, (std::vector<QString>{QStringLiteral("Double gin"), QStringLiteral("Gin seul"),
                                              QStringLiteral("Gin tonic")}));
    // Back to one ingredient: the selection stays.
    ClickRow(w.LstIngredients, CatalogueRow(QStringLiteral("Citron")));
    EXPECT_EQ(w.SelectedCocktails().size(), 3u);
}

} // namespace

TEST_F(LearningWindowTest, SeveralProcessorsLearnABigCatalogueToTheSameNetwork) {
    // A catalogue whose rating network is big enough for its steps to be shared.
    std::string ingredients;
    // Writes Ids 1 to 940 in the format of the data file, name and Id each followed by a tab.
    for (int k = 1; k <= 940; ++k)
        ingredients += "Ingredient " + std::to_string(k) + "\t" + std::to_string(k) + "\t";
    folder.Write("ingredients.txt", ingredients);
    folder.Write("cocktails.txt", kSixCocktails);
    TFrmMain& w = Open();
    QAction* shared = w.findChild<QAction*>("PlusieursProcesseurs1");
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(shared->isCheckable());
    EXPECT_FALSE(shared->isChecked());
    const auto threads = [] {
        // On Linux this directory has one entry for each thread of the process, so the distance
        // between the iterators is the number of threads.
        return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                             std::filesystem::directory_iterator());
    };
    Type("EdNbIt", QStringLiteral("3"));
    std::vector<std::vector<QPointF>> curves;
    std::vector<std::vector<float>> weights;
    std::vector<long> threadCounts;
    // The run without the option comes first, so its thread count is taken before any helper
    // threads of the second network exist.
    for (const bool checked : {false, true}) {
        shared->setChecked(checked);
        // Both runs start in the same pinned second, so any difference between their results comes
        // from the sharing and not from the random start.
        const FixedSecond second(kSecond);
        Click("Button1");
        ASSERT_TRUE(w.RnaNotesOk);
        curves.push_back(Points(w.Series1));
        weights.emplace_back();
        // Guards the point of the test: the first gap has 940 x 2820 = 2,650,800 links, and below
        // this size limit the work would not be shared, leaving two identical runs to compare.
        ASSERT_GE(size_t{940} * 2820 * sizeof(Link), CNeuralNet::SharedGapBytes);
        // The weights are copied out now, because the next run replaces the network. They are the
        // links of the first gap only.
        for (size_t e = 0; e < size_t{940} * 2820; ++e)
            weights.back().push_back(w.RnaNotes->Links[0][e].Weight);
        // Counted while the network just trained is still alive, since it is the network that
        // holds the helper threads.
        threadCounts.push_back(static_cast<long>(threads()));
    }
    EXPECT_EQ(curves[0], curves[1]);
    // Exact equality with no tolerance: adding floats in another order can already change the
    // rounding, so sharing must keep the sums as they are on one processor.
    EXPECT_TRUE(weights[0] == weights[1]);
    // The network learned with the option holds helper threads, where the processors allow them.
    if (UsableProcessors() > 1) {
        EXPECT_GT(threadCounts[1], threadCounts[0]);
    }
}
