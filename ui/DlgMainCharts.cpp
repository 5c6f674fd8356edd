// The four charts: their static settings, and the operations the handlers use to fill them.
#include "ui/DlgMain.h"
#include "ui/PointCloud.h"
#include "ui/UsageBars.h"
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QtCharts/QLogValueAxis>
#include <algorithm>
#include <cmath>

namespace {

// A chart with a title, no filled back wall, and the given legend visibility.
QChart* MakeChart(QChartView* view, const QString& title, bool legend) {
    auto* chart = new QChart;
    chart->setObjectName(view->objectName());
    // Owned by the view's scene; also a child object of the view so that its series are found by
    // name from the window.
    chart->setParent(view);
    chart->setTitle(title);
    chart->setPlotAreaBackgroundVisible(false);
    chart->legend()->setVisible(legend);
    // setChart() releases the chart the view made for itself without deleting it.
    QChart* original = view->chart();
    view->setChart(chart);
    delete original;
    view->setRenderHint(QPainter::Antialiasing);
    return chart;
}

QValueAxis* AddValueAxis(QChart* chart, Qt::Alignment side) {
    auto* axis = new QValueAxis;
    chart->addAxis(axis, side);
    return axis;
}

// A point series of a chart, drawn by a point cloud: the series holds the points and their look, and
// stays out of the chart, which would make a graphics item of each point.
QScatterSeries* MakePointSeries(QChart* chart, const char* name, const QColor& colour) {
    auto* series = new QScatterSeries(chart);
    series->setObjectName(QString::fromLatin1(name));
    series->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    series->setMarkerSize(6);
    series->setColor(colour);
    // Flat rectangles: the border in the fill colour.
    series->setBorderColor(colour);
    series->setPointLabelsVisible(false);
    return series;
}

// The vertical axis of a chart (the first one on the left).
QAbstractAxis* VerticalAxis(QChart* chart) {
    const QList<QAbstractAxis*> axes = chart->axes(Qt::Vertical);
    return axes.isEmpty() ? nullptr : axes.first();
}

QAbstractAxis* HorizontalAxis(QChart* chart) {
    const QList<QAbstractAxis*> axes = chart->axes(Qt::Horizontal);
    return axes.isEmpty() ? nullptr : axes.first();
}

// Axes marked so are kept at the range they were given.
constexpr const char* kFixedRange = "calvoraFixedRange";

// Whether a value can be placed: a logarithmic axis cannot place 0 or less, and no axis can place an
// infinity or a NaN.
bool Drawable(double y, bool logarithmic) {
    return std::isfinite(y) && (!logarithmic || y > 0);
}

// Each pixel column is cut into this many strips; below four points per strip a line series is given
// every point.
constexpr double kStripsPerColumn = 16;
// The columns assumed while the chart has not been laid out yet.
constexpr double kUnknownColumns = 2048;

// The points a line series is given for values at positions 0, 1, 2...: every point that can be drawn
// while they are few for the plot's pixel columns; else, in each strip of a column, the first, the lowest,
// the highest and the last of its points, in order, through which the line passes as through all of them:
// it enters and leaves the strip at the same places and covers the same heights in it.
QList<QPointF> LinePoints(const std::vector<float>& values, bool logarithmic, double axisLow, double axisHigh,
                          double columns) {
    QList<QPointF> points;
    std::size_t drawable = 0;
    for (const float value : values) {
        drawable += Drawable(static_cast<double>(value), logarithmic) ? 1 : 0;
    }
    const auto point = [&values](std::size_t i) {
        return QPointF(static_cast<double>(i), static_cast<double>(values[i]));
    };
    if (static_cast<double>(drawable) <= 4 * kStripsPerColumn * columns || !(axisHigh > axisLow)) {
        points.reserve(static_cast<qsizetype>(drawable));
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (Drawable(static_cast<double>(values[i]), logarithmic)) {
                points.append(point(i));
            }
        }
        return points;
    }
    const double scale = kStripsPerColumn * columns / (axisHigh - axisLow);
    bool open = false;
    double column = 0;
    std::size_t first = 0, lowest = 0, highest = 0, last = 0;
    const auto close = [&] {
        std::size_t kept[] = {first, lowest, highest, last};
        std::sort(std::begin(kept), std::end(kept));
        for (std::size_t k = 0; k < 4; ++k) {
            if (k == 0 || kept[k] != kept[k - 1]) {
                points.append(point(kept[k]));
            }
        }
    };
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!Drawable(static_cast<double>(values[i]), logarithmic)) {
            continue;
        }
        const double at = std::floor((static_cast<double>(i) - axisLow) * scale);
        if (!open || at != column) {
            if (open) {
                close();
            }
            open = true;
            column = at;
            first = lowest = highest = i;
        }
        lowest = values[i] < values[lowest] ? i : lowest;
        highest = values[i] > values[highest] ? i : highest;
        last = i;
    }
    if (open) {
        close();
    }
    return points;
}

// The lowest and the highest corner of some lists of points, or none when they are all empty.
class Corners {
public:
    void Add(const QList<QPointF>& points) {
        for (const QPointF& point : points) {
            Add(point);
        }
    }
    // The points values at positions 0, 1, 2... would give, without making them.
    void AddValues(const std::vector<float>& values, bool logarithmic) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            const auto y = static_cast<double>(values[i]);
            if (Drawable(y, logarithmic)) {
                Add(QPointF(static_cast<double>(i), y));
            }
        }
    }
    void Add(QPointF point) {
        if (!any_) {
            low_ = high_ = point;
            any_ = true;
        }
        low_ = QPointF(std::min(low_.x(), point.x()), std::min(low_.y(), point.y()));
        high_ = QPointF(std::max(high_.x(), point.x()), std::max(high_.y(), point.y()));
    }
    bool Any() const { return any_; }
    QPointF Low() const { return low_; }
    QPointF High() const { return high_; }

private:
    bool any_ = false;
    QPointF low_;
    QPointF high_;
};

bool IsLogarithmic(const QAbstractAxis* axis) {
    return axis != nullptr && axis->type() == QAbstractAxis::AxisTypeLogValue;
}

// Sets the ranges of a chart's axes to show the points between two corners, both ranges at once: every
// change of a range lays out every point again. An axis marked with a fixed range keeps it.
void FitAxes(QChart* chart, QPointF low, QPointF high) {
    if (auto* horizontal = qobject_cast<QValueAxis*>(HorizontalAxis(chart))) {
        horizontal->setRange(low.x(), std::max(high.x(), low.x() + 1));
        horizontal->applyNiceNumbers();
    }
    QAbstractAxis* vertical = VerticalAxis(chart);
    if (vertical == nullptr || vertical->property(kFixedRange).toBool()) {
        return;
    }
    if (auto* log = qobject_cast<QLogValueAxis*>(vertical)) {
        // Whole decades around the points, so that the labels stay readable.
        const double bottom = std::pow(10.0, std::floor(std::log10(low.y())));
        const double top = std::pow(10.0, std::ceil(std::log10(high.y())));
        log->setRange(bottom, std::max(top, bottom * 10));
    } else if (auto* linear = qobject_cast<QValueAxis*>(vertical)) {
        const double span = high.y() - low.y();
        const double margin = span > 0 ? span * 0.05 : std::max(std::abs(low.y()) * 0.05, 0.5);
        linear->setRange(low.y() - margin, high.y() + margin);
    }
}

} // namespace

void TFrmMain::BuildErrorChart() {
    QChart* chart = MakeChart(Chart1, QStringLiteral("Erreur"), true);
    chart->setMargins(QMargins(2, 2, 2, 2));
    Series1 = new QLineSeries;
    Series1->setObjectName(QStringLiteral("Series1"));
    Series1->setName(QStringLiteral("Moyenne"));
    Series1->setColor(Qt::red);
    Series1->setPointLabelsVisible(false);
    Series5 = new QLineSeries;
    Series5->setObjectName(QStringLiteral("Series5"));
    Series5->setName(QStringLiteral("Max - Min"));
    Series5->setColor(Qt::green);
    Series5->setPointLabelsVisible(false);
    chart->addSeries(Series1);
    chart->addSeries(Series5);
    auto* bottom = new QValueAxis;
    bottom->setLabelFormat(QStringLiteral("%g"));
    bottom->setRange(0, 10);
    chart->addAxis(bottom, Qt::AlignBottom);
    auto* left = new QLogValueAxis;
    left->setObjectName(QStringLiteral("Chart1LeftAxis"));
    left->setBase(10);
    left->setLabelFormat(QStringLiteral("%g"));
    left->setRange(0.1, 1);
    chart->addAxis(left, Qt::AlignLeft);
    for (QXYSeries* series : {static_cast<QXYSeries*>(Series1), static_cast<QXYSeries*>(Series5)}) {
        series->attachAxis(bottom);
        series->attachAxis(left);
    }
    // The lines' points follow the plot's width.
    connect(chart, &QChart::plotAreaChanged, this, [this] {
        FeedLine(Series1);
        FeedLine(Series5);
    });
}

void TFrmMain::BuildGeneratorCharts() {
    QChart* notes = MakeChart(Chart2, QStringLiteral("Note"), false);
    Series3 = MakePointSeries(notes, "Series3", Qt::green);
    AddValueAxis(notes, Qt::AlignBottom)->setRange(0, 10);
    QValueAxis* fixed = AddValueAxis(notes, Qt::AlignLeft);
    fixed->setRange(-1, 1);
    fixed->setProperty(kFixedRange, true);
    pointClouds_.push_back(new PointCloud(notes, Series3));

    QChart* taste = MakeChart(Chart3, QStringLiteral("Correspondance au gout"), false);
    Series2 = MakePointSeries(taste, "Series2", Qt::red);
    AddValueAxis(taste, Qt::AlignBottom)->setRange(0, 10);
    AddValueAxis(taste, Qt::AlignLeft);
    pointClouds_.push_back(new PointCloud(taste, Series2));
}

const PointCloud* TFrmMain::PointCloudOf(const QChartView* chart) const {
    for (const PointCloud* cloud : pointClouds_) {
        if (cloud->parentItem() == chart->chart()) {
            return cloud;
        }
    }
    return nullptr;
}

void TFrmMain::BuildUsageChart() {
    QChart* chart = MakeChart(ChFreqIngre, QStringLiteral("Frequences d'utilisation des ingredients"), false);
    Series4Values = new QValueAxis;
    Series4Values->setObjectName(QStringLiteral("Series4Values"));
    Series4Values->setLabelFormat(QStringLiteral("%g"));
    Series4Values->setRange(0, 10);
    chart->addAxis(Series4Values, Qt::AlignLeft);
    // The bars, their marks and the names along the bottom, in one item of the chart.
    Series4 = new UsageBars(chart, Series4Values);
}

void TFrmMain::ReplaceValues(QXYSeries* series, const std::vector<float>& values) {
    // A point series is drawn by the point cloud of its chart, a line series by the chart itself.
    QChart* chart = series->chart();
    for (const PointCloud* cloud : pointClouds_) {
        if (cloud->Series() == series) {
            chart = qobject_cast<QChart*>(cloud->parentObject());
        }
    }
    const bool logarithmic = chart != nullptr && IsLogarithmic(VerticalAxis(chart));
    // A line series drawn by its chart keeps its values here, and is given only the points its line needs
    // at the plot's width.
    const bool line =
        chart != nullptr && chart == series->chart() && series->type() == QAbstractSeries::SeriesTypeLine;
    QList<QPointF> points;
    if (line) {
        lineValues_[series] = values;
    } else {
        lineValues_.erase(series);
        points.reserve(static_cast<qsizetype>(values.size()));
        for (std::size_t i = 0; i < values.size(); ++i) {
            const auto y = static_cast<double>(values[i]);
            if (Drawable(y, logarithmic)) {
                points.append(QPointF(static_cast<double>(i), y));
            }
        }
    }
    if (chart != nullptr) {
        // Fit the chart to the new points and to what its other series show.
        Corners shown;
        if (line) {
            shown.AddValues(values, logarithmic);
        } else {
            shown.Add(points);
        }
        for (QAbstractSeries* other : chart->series()) {
            auto* xy = qobject_cast<QXYSeries*>(other);
            if (xy != nullptr && xy != series) {
                const auto kept = lineValues_.find(xy);
                if (kept != lineValues_.end()) {
                    shown.AddValues(kept->second, logarithmic);
                } else {
                    shown.Add(xy->points());
                }
            }
        }
        for (const PointCloud* cloud : pointClouds_) {
            if (cloud->parentObject() == chart && cloud->Series() != series) {
                shown.Add(cloud->Series()->points());
            }
        }
        if (shown.Any()) {
            FitAxes(chart, shown.Low(), shown.High());
        }
    }
    if (line) {
        FeedLine(series);
    } else {
        series->replace(points);
    }
}

const std::vector<float>* TFrmMain::LineValues(const QXYSeries* series) const {
    const auto kept = lineValues_.find(series);
    return kept == lineValues_.end() ? nullptr : &kept->second;
}

void TFrmMain::FeedLine(QXYSeries* series) {
    const auto kept = lineValues_.find(series);
    QChart* chart = series->chart();
    if (kept == lineValues_.end() || chart == nullptr) {
        return;
    }
    const auto* horizontal = qobject_cast<QValueAxis*>(HorizontalAxis(chart));
    double columns = chart->plotArea().width();
    for (QGraphicsView* view :
         chart->scene() != nullptr ? chart->scene()->views() : QList<QGraphicsView*>{}) {
        columns *= view->devicePixelRatioF();
        break;
    }
    if (!(columns >= 1)) {
        columns = kUnknownColumns;
    }
    series->replace(LinePoints(kept->second, IsLogarithmic(VerticalAxis(chart)),
                               horizontal != nullptr ? horizontal->min() : 0,
                               horizontal != nullptr ? horizontal->max() : 0, columns));
}

void TFrmMain::SetChartTitle(QChartView* chart, const QString& title) {
    titles_[chart] = title;
    // The chart's title is rich text: line feeds become line breaks, everything else stays literal.
    chart->chart()->setTitle(title.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
}

QString TFrmMain::ChartTitle(const QChartView* chart) const {
    const auto found = titles_.find(chart);
    return found == titles_.end() ? chart->chart()->title() : found->second;
}

void TFrmMain::SetUsageBars(const std::vector<IngredientBar>& bars) {
    usageBars_ = bars;
    double highest = 0;
    for (const IngredientBar& bar : bars) {
        highest = std::max(highest, bar.value);
    }
    Series4->SetBars(bars);
    // Room above the highest bar for its arrow and mark.
    Series4Values->setRange(0, std::max(10.0, std::ceil(highest * 1.15)));
    Series4Values->applyNiceNumbers();
}
