// The chart operations the handlers use: values at the next positions, a logarithmic axis that meets
// values it cannot place, titles on two lines, points and bars drawn at their places however many
// there are, and the usage bars with one colour each.
#include "WindowFixture.h"
#include "ui/PointCloud.h"
#include "ui/UsageBars.h"
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QtCharts/QLogValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

class ChartsTest : public WindowTest {
protected:
    void SetUp() override { Open(); }
    // Paints a chart view into an image, as a repaint of the window would.
    static QImage Paint(QChartView* view) { return view->grab().toImage(); }
    // The colour painted at a point of a chart, given in the chart's coordinates.
    static QColor PixelAt(const QImage& painted, QChartView* view, QPointF inChart) {
        const QPoint inView =
            view->viewport()->mapTo(view, view->mapFromScene(view->chart()->mapToScene(inChart)));
        return painted.pixelColor(inView);
    }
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

// A curve of 300,000 passes keeps every value, gives its series at most 64 points per pixel column,
// and is painted as the series of every point is; a wider plot gives it more points.
TEST_F(ChartsTest, ALongCurveKeepsEveryValueAndIsPaintedAsWithEveryPoint) {
    window->PCont->setCurrentIndex(0);
    QCoreApplication::processEvents();
    std::vector<float> means(300000), spreads(means.size());
    for (std::size_t i = 0; i < means.size(); ++i) {
        means[i] = 0.5f / static_cast<float>(1 + i % 1000) + (i % 7 == 0 ? 0.3f : 0.0f);
        spreads[i] = i % 100000 == 5 ? 0.0f : 0.9f / static_cast<float>(1 + i / 300);
    }
    window->ReplaceValues(window->Series1, means);
    window->ReplaceValues(window->Series5, spreads);
    QCoreApplication::processEvents();
    ASSERT_NE(window->LineValues(window->Series1), nullptr);
    EXPECT_EQ(*window->LineValues(window->Series1), means);
    EXPECT_EQ(*window->LineValues(window->Series5), spreads);
    QChart* chart = window->Chart1->chart();
    const double columns = chart->plotArea().width() * window->Chart1->devicePixelRatioF();
    ASSERT_GT(columns, 100);
    for (const QLineSeries* series : {window->Series1, window->Series5}) {
        EXPECT_LE(series->count(), 64 * (columns + 2));
        EXPECT_GT(series->count(), columns);
        // In order, the ends and the lowest and highest values kept.
        const QList<QPointF> points = series->points();
        EXPECT_TRUE(
            std::is_sorted(points.begin(), points.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); }));
        const std::vector<float>& values = *window->LineValues(series);
        EXPECT_EQ(points.front().x(), 0.0);
        EXPECT_EQ(points.back().x(), 299999.0);
        double low = points.front().y(), high = low;
        for (const QPointF& p : points) {
            low = std::min(low, p.y());
            high = std::max(high, p.y());
            EXPECT_EQ(p.y(), static_cast<double>(values[static_cast<std::size_t>(p.x())]));
        }
        float lowest = std::numeric_limits<float>::infinity(), highest = 0;
        for (const float v : values) {
            if (v > 0) {
                lowest = std::min(lowest, v);
                highest = std::max(highest, v);
            }
        }
        EXPECT_EQ(low, static_cast<double>(lowest));
        EXPECT_EQ(high, static_cast<double>(highest));
    }
    const QImage reduced = Paint(window->Chart1);
    // The same curves given every point, the axes as they are.
    for (const auto& [series, values] :
         {std::pair{window->Series1, &means}, std::pair{window->Series5, &spreads}}) {
        QList<QPointF> all;
        for (std::size_t i = 0; i < values->size(); ++i) {
            if ((*values)[i] > 0) {
                all.append(QPointF(static_cast<double>(i), static_cast<double>((*values)[i])));
            }
        }
        series->replace(all);
    }
    QCoreApplication::processEvents();
    const QImage full = Paint(window->Chart1);
    if (qEnvironmentVariableIsSet("CALVORA_SHOTS")) {
        reduced.save(qEnvironmentVariable("CALVORA_SHOTS") + QStringLiteral("/reduced.png"));
        full.save(qEnvironmentVariable("CALVORA_SHOTS") + QStringLiteral("/full.png"));
    }
    ASSERT_EQ(reduced.size(), full.size());
    // Pixels that differ more than a faint shade of antialiasing.
    qsizetype differ = 0;
    for (int y = 0; y < full.height(); ++y) {
        for (int x = 0; x < full.width(); ++x) {
            const QColor a = reduced.pixelColor(x, y), b = full.pixelColor(x, y);
            differ += std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                std::abs(a.blue() - b.blue())}) > 64
                          ? 1
                          : 0;
        }
    }
    EXPECT_LT(differ, full.width() * full.height() / 200) << differ;
    // A wider chart: its lines are given their points again.
    window->ReplaceValues(window->Series1, means);
    const qsizetype narrow = window->Series1->count();
    window->Chart1->resize(window->Chart1->width() + 400, window->Chart1->height());
    QCoreApplication::processEvents();
    EXPECT_GT(window->Series1->count(), narrow);
}

TEST_F(ChartsTest, TitleOnTwoLinesIsKeptAsGiven) {
    const QString title = QStringLiteral("Last moy: 0.1234\nLast Max-Min: <0.5>");
    window->SetChartTitle(window->Chart1, title);
    EXPECT_EQ(window->ChartTitle(window->Chart1), title);
    // Shown as two lines, the rest literally.
    EXPECT_EQ(window->Chart1->chart()->title(),
              QStringLiteral("Last moy: 0.1234<br>Last Max-Min: &lt;0.5&gt;"));
}

TEST_F(ChartsTest, EveryPointIsDrawnAtItsPlaceWithoutAGraphicsItemOfItsOwn) {
    window->PCont->setCurrentIndex(2);
    QChart* chart = window->Chart2->chart();
    const PointCloud* cloud = window->PointCloudOf(window->Chart2);
    ASSERT_NE(cloud, nullptr);
    const qsizetype items = window->Chart2->scene()->items().size();
    // Many points, most of them on pixels already drawn, and a few apart from the crowd.
    std::vector<float> values(20000, 0.5f);
    values[0] = -0.75f;
    values[7000] = 0.9f;
    values[19999] = -0.25f;
    window->ReplaceValues(window->Series3, values);
    Settle();
    EXPECT_EQ(window->Series3->count(), 20000);
    EXPECT_EQ(window->Chart2->scene()->items().size(), items);
    // The cloud places values on the chart's axes.
    const auto* bottom = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).first());
    const auto* left = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).first());
    ASSERT_NE(bottom, nullptr);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(cloud->Position(QPointF(bottom->min(), left->min())), chart->plotArea().bottomLeft());
    EXPECT_EQ(cloud->Position(QPointF(bottom->max(), left->max())), chart->plotArea().topRight());

    // A pixel well inside the 6-pixel marker of a point and inside the plot, whose edges cut the markers
    // of the first and the last points.
    const auto inside = [&](double x, double y) {
        return cloud->Position(QPointF(x, y)) + QPointF(x < bottom->max() / 2 ? 1 : -2, -1);
    };
    const QImage painted = Paint(window->Chart2);
    for (const int i : {0, 3, 7000, 12345, 19999}) {
        const auto value = static_cast<double>(values[static_cast<std::size_t>(i)]);
        EXPECT_EQ(PixelAt(painted, window->Chart2, inside(i, value)), QColor(Qt::green)) << i;
    }
    // Where no point lies, nothing green.
    EXPECT_NE(PixelAt(painted, window->Chart2, inside(10000, -0.5)), QColor(Qt::green));

    // Replaced points take the places of the old ones.
    window->ReplaceValues(window->Series3, {0.25f});
    const QImage repainted = Paint(window->Chart2);
    EXPECT_EQ(PixelAt(repainted, window->Chart2, inside(0, 0.25)), QColor(Qt::green));
    EXPECT_NE(PixelAt(repainted, window->Chart2, inside(0, -0.75)), QColor(Qt::green));
}

TEST_F(ChartsTest, EveryUsageBarHasItsOwnColourAndLabel) {
    std::vector<IngredientBar> bars(3);
    bars[0] = {2, "Gin", {200, 160, 220}};
    bars[1] = {0, Cp1252("Crème"), {160, 250, 210}};
    bars[2] = {5, "Gin", {254, 159, 207}};
    window->PCont->setCurrentIndex(3);
    window->SetUsageBars(bars);
    Settle();
    const UsageBars* drawn = window->Series4;
    ASSERT_EQ(drawn->Count(), 3u);
    // Two ingredients of the same name keep two names on the axis.
    EXPECT_EQ(drawn->Labels(),
              (QStringList{QStringLiteral("Gin"), QStringLiteral("Crème"), QStringLiteral("Gin (2)")}));
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(drawn->Value(i), bars[i].value) << i;
        const BarColour& colour = bars[i].colour;
        EXPECT_EQ(drawn->Brush(i).color(), QColor(colour.red, colour.green, colour.blue));
        ASSERT_NE(drawn->Brush(i).gradient(), nullptr);
        EXPECT_EQ(drawn->Brush(i).gradient()->stops().at(1).second,
                  QColor(colour.red, colour.green, colour.blue));
    }
    EXPECT_GE(window->Series4Values->max(), 5.0);
    // The bars share the plot's width, and heights are read on the value axis.
    const QRectF plot = window->ChFreqIngre->chart()->plotArea();
    EXPECT_EQ(drawn->Position(QPointF(-0.5, window->Series4Values->min())), plot.bottomLeft());
    EXPECT_EQ(drawn->Position(QPointF(2.5, window->Series4Values->max())), plot.topRight());
    // A mark with its label above every bar, of height 0 too, at the end of an arrow rising from the bar.
    const QString names[] = {QStringLiteral("Gin"), QStringLiteral("Crème"), QStringLiteral("Gin")};
    const QImage painted = Paint(window->ChFreqIngre);
    for (std::size_t m = 0; m < 3; ++m) {
        const double x = static_cast<double>(m);
        EXPECT_EQ(drawn->MarkText(m), names[m]);
        const QPointF top = drawn->Position(QPointF(x, bars[m].value));
        // The bar rises from 0 to its value, centred on its category.
        const QPointF base = drawn->Position(QPointF(x, 0));
        const QRectF bar = drawn->BarRect(m);
        EXPECT_NEAR(bar.top(), top.y(), 0.5) << m;
        EXPECT_NEAR(bar.bottom(), base.y(), 0.5) << m;
        EXPECT_NEAR(bar.center().x(), top.x(), 0.5) << m;
        EXPECT_GT(bar.width(), 1.0) << m;
        const QRectF box = drawn->MarkBox(m);
        // Centred over the bar, above the arrow's 20 pixels.
        EXPECT_LT(box.left(), top.x());
        EXPECT_GT(box.right(), top.x());
        EXPECT_LE(box.bottom(), top.y() - 19.5);
        EXPECT_GT(box.bottom(), top.y() - 20.5);
        // The arrow is painted, and so is the bar in its own colour, shaded.
        EXPECT_NE(PixelAt(painted, window->ChFreqIngre, top - QPointF(0, 10)).lightness(), 255) << m;
        if (bars[m].value > 0) {
            const QColor middle = PixelAt(painted, window->ChFreqIngre, bar.center());
            const BarColour& colour = bars[m].colour;
            EXPECT_NEAR(middle.red(), colour.red, 6) << m;
            EXPECT_NEAR(middle.green(), colour.green, 6) << m;
            EXPECT_NEAR(middle.blue(), colour.blue, 6) << m;
        }
    }
    EXPECT_EQ(window->ShownUsageBars().size(), 3u);
    window->SetUsageBars({});
    EXPECT_EQ(window->Series4->Count(), 0u);
    EXPECT_TRUE(window->Series4->Labels().isEmpty());
    EXPECT_FALSE(Paint(window->ChFreqIngre).isNull());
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

TEST_F(ChartsTest, ACrowdedUsageChartKeepsItsItemsAndDrawsTheTallestBarOfEachColumn) {
    window->PCont->setCurrentIndex(3);
    // One bar as tall as the tallest below, so that the value axis keeps its range and its ticks.
    window->SetUsageBars({{9, "Gin", {200, 180, 230}}});
    Settle();
    const qsizetype items = window->ChFreqIngre->scene()->items().size();
    // Far more bars than pixels: one tall bar among bars of height 0.
    std::vector<IngredientBar> bars(20000);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        bars[i] = {0, "Ingredient " + std::to_string(i), {200, 180, 230}};
    }
    bars[12000] = {9, "Grand", {160, 170, 210}};
    window->SetUsageBars(bars);
    Settle();
    EXPECT_EQ(window->ChFreqIngre->scene()->items().size(), items);
    ASSERT_EQ(window->Series4->Count(), bars.size());
    EXPECT_EQ(window->Series4->Labels().size(), 20000);
    const QImage painted = Paint(window->ChFreqIngre);
    // Halfway up the tall bar, its column is painted and a column far from it is not.
    const QPointF tall = window->Series4->Position(QPointF(12000, 4.5));
    const QPointF away = window->Series4->Position(QPointF(4000, 4.5));
    EXPECT_LT(PixelAt(painted, window->ChFreqIngre, tall).lightness(), 250);
    EXPECT_EQ(PixelAt(painted, window->ChFreqIngre, away), QColor(Qt::white));
}

} // namespace
