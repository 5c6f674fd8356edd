// The chart operations the handlers use: values at the next positions, a logarithmic axis that meets
// values it cannot place, titles on two lines, and the usage bars with one colour each.
#include "WindowFixture.h"
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QtCharts/QBarSet>
#include <QtCharts/QLogValueAxis>
#include <limits>

namespace {

class ChartsTest : public WindowTest {
protected:
    void SetUp() override { Open(); }
    // Paints a chart view into an image, as a repaint of the window would.
    static QImage Paint(QChartView* view) { return view->grab().toImage(); }
};

TEST_F(ChartsTest, ValuesTakeTheirPositionsAndALogAxisSkipsWhatItCannotPlace) {
    window->PCont->setCurrentIndex(0);
    window->ReplaceValues(window->Series1, {0.5f, 0.0f, 0.25f, -1.0f, std::numeric_limits<float>::infinity(),
                                            0.125f, 0.0f, 2.0f});
    EXPECT_EQ(window->Series1->points(), (QList<QPointF>{{0, 0.5}, {2, 0.25}, {5, 0.125}, {7, 2.0}}));
    // The whole book of one cocktail gives a spread of 0 in every pass: nothing to draw, nothing broken.
    window->ReplaceValues(window->Series5, std::vector<float>(20, 0.0f));
    EXPECT_TRUE(window->Series5->points().isEmpty());
    auto* log = qobject_cast<QLogValueAxis*>(window->Chart1->chart()->axes(Qt::Vertical).first());
    ASSERT_NE(log, nullptr);
    EXPECT_GT(log->min(), 0.0);
    EXPECT_LE(log->min(), 0.125);
    EXPECT_GE(log->max(), 2.0);
    auto* bottom = qobject_cast<QValueAxis*>(window->Chart1->chart()->axes(Qt::Horizontal).first());
    ASSERT_NE(bottom, nullptr);
    EXPECT_LE(bottom->min(), 0.0);
    EXPECT_GE(bottom->max(), 7.0);
    EXPECT_FALSE(Paint(window->Chart1).isNull());

    // Replaced values start again at position 0.
    window->ReplaceValues(window->Series1, {0.75f});
    EXPECT_EQ(window->Series1->points(), (QList<QPointF>{{0, 0.75}}));
    window->ReplaceValues(window->Series1, {});
    EXPECT_TRUE(window->Series1->points().isEmpty());
}

TEST_F(ChartsTest, ALinearAxisShowsZeroAndNegativeValuesAndTheNoteAxisStaysFixed) {
    window->ReplaceValues(window->Series3, {-0.5f, 0.0f, 0.9f});
    EXPECT_EQ(window->Series3->points(), (QList<QPointF>{{0, -0.5}, {1, 0}, {2, static_cast<double>(0.9f)}}));
    auto* fixed = qobject_cast<QValueAxis*>(window->Chart2->chart()->axes(Qt::Vertical).first());
    EXPECT_EQ(fixed->min(), -1.0);
    EXPECT_EQ(fixed->max(), 1.0);
    window->ReplaceValues(window->Series2, {3.0f, 0.0f});
    auto* free = qobject_cast<QValueAxis*>(window->Chart3->chart()->axes(Qt::Vertical).first());
    EXPECT_LE(free->min(), 0.0);
    EXPECT_GE(free->max(), 3.0);
}

TEST_F(ChartsTest, TitleOnTwoLinesIsKeptAsGiven) {
    const QString title = QStringLiteral("Last moy: 0.1234\nLast Max-Min: <0.5>");
    window->SetChartTitle(window->Chart1, title);
    EXPECT_EQ(window->ChartTitle(window->Chart1), title);
    // Shown as two lines, the rest literally.
    EXPECT_EQ(window->Chart1->chart()->title(),
              QStringLiteral("Last moy: 0.1234<br>Last Max-Min: &lt;0.5&gt;"));
}

TEST_F(ChartsTest, EveryUsageBarHasItsOwnColourAndLabel) {
    std::vector<IngredientBar> bars(3);
    bars[0] = {2, "Gin", {200, 160, 220}};
    bars[1] = {0, Cp1252("Crème"), {160, 250, 210}};
    bars[2] = {5, "Gin", {254, 159, 207}};
    window->SetUsageBars(bars);
    // One set holds the values for the axes; each bar is drawn in its own colour.
    const QList<QBarSet*> sets = window->Series4->barSets();
    ASSERT_EQ(sets.size(), 1);
    ASSERT_EQ(sets[0]->count(), 3);
    // Two ingredients of the same name keep two categories.
    EXPECT_EQ(window->Series4Labels->categories(),
              (QStringList{QStringLiteral("Gin"), QStringLiteral("Crème"), QStringLiteral("Gin (2)")}));
    const QList<QGraphicsRectItem*>& rects = window->UsageRects();
    ASSERT_EQ(rects.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sets[0]->at(i), bars[static_cast<std::size_t>(i)].value) << i;
        const BarColour& colour = bars[static_cast<std::size_t>(i)].colour;
        EXPECT_EQ(rects[i]->brush().color(), QColor(colour.red, colour.green, colour.blue));
        ASSERT_NE(rects[i]->brush().gradient(), nullptr);
        EXPECT_EQ(rects[i]->brush().gradient()->stops().at(1).second,
                  QColor(colour.red, colour.green, colour.blue));
    }
    EXPECT_GE(window->Series4Values->max(), 5.0);
    // A mark with its label above every bar, of height 0 too, at the end of an arrow rising from the bar.
    window->ChFreqIngre->chart()->resize(QSizeF(window->ChFreqIngre->size()));
    const QList<QGraphicsSimpleTextItem*>& marks = window->UsageMarks();
    ASSERT_EQ(marks.size(), 3);
    const QString names[] = {QStringLiteral("Gin"), QStringLiteral("Crème"), QStringLiteral("Gin")};
    for (int m = 0; m < 3; ++m) {
        const double value = bars[static_cast<std::size_t>(m)].value;
        EXPECT_EQ(marks[m]->text(), names[m]);
        const QPointF top = window->ChFreqIngre->chart()->mapToPosition(QPointF(m, value), window->Series4);
        // The bar rises from 0 to its value, centred on its category.
        const QPointF base = window->ChFreqIngre->chart()->mapToPosition(QPointF(m, 0), window->Series4);
        const QRectF bar = rects[m]->rect();
        EXPECT_NEAR(bar.top(), top.y(), 0.5) << m;
        EXPECT_NEAR(bar.bottom(), base.y(), 0.5) << m;
        EXPECT_NEAR(bar.center().x(), top.x(), 0.5) << m;
        EXPECT_GT(bar.width(), 1.0) << m;
        const QRectF box = marks[m]->sceneBoundingRect();
        // Centred over the bar, above the arrow's 20 pixels.
        EXPECT_LT(box.left(), top.x());
        EXPECT_GT(box.right(), top.x());
        EXPECT_LE(box.bottom(), top.y() - 19.5);
        EXPECT_GT(box.bottom(), top.y() - 20.5);
    }
    EXPECT_EQ(window->ShownUsageBars().size(), 3u);
    window->SetUsageBars({});
    EXPECT_TRUE(window->Series4->barSets().isEmpty());
    EXPECT_TRUE(window->UsageRects().isEmpty());
    EXPECT_TRUE(window->Series4Labels->categories().isEmpty());
    EXPECT_TRUE(window->UsageMarks().isEmpty());
}

TEST_F(ChartsTest, UsageChartOfManyIngredientsIsPainted) {
    std::vector<IngredientBar> bars;
    for (int i = 0; i < 170; ++i) {
        bars.push_back({static_cast<double>(i % 7),
                        "Ingredient au nom assez long " + std::to_string(i),
                        {200, 180, 230}});
    }
    window->PCont->setCurrentIndex(3);
    window->SetUsageBars(bars);
    Settle();
    EXPECT_FALSE(Paint(window->ChFreqIngre).isNull());
    window->SetUsageBars(bars);
    Settle();
    EXPECT_FALSE(Paint(window->ChFreqIngre).isNull());
}

} // namespace
