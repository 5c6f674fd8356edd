// The four charts: their static settings, and the operations the handlers use to fill them.
#include "ui/DlgMain.h"
#include "ui/FileText.h"
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QLinearGradient>
#include <QtCharts/QBarSet>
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

QValueAxis* AddValueAxis(QChart* chart, Qt::Alignment side, QAbstractSeries* series) {
    auto* axis = new QValueAxis;
    chart->addAxis(axis, side);
    series->attachAxis(axis);
    return axis;
}

QScatterSeries* MakePointSeries(QChart* chart, const char* name, const QColor& colour) {
    auto* series = new QScatterSeries;
    series->setObjectName(QString::fromLatin1(name));
    series->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    series->setMarkerSize(6);
    series->setColor(colour);
    // Flat rectangles: the border in the fill colour.
    series->setBorderColor(colour);
    series->setPointLabelsVisible(false);
    chart->addSeries(series);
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

// The lowest and the highest corner of some points (at least one).
std::pair<QPointF, QPointF> Corners(const QList<QPointF>& points) {
    QPointF low = points.front();
    QPointF high = low;
    for (const QPointF& point : points) {
        low = QPointF(std::min(low.x(), point.x()), std::min(low.y(), point.y()));
        high = QPointF(std::max(high.x(), point.x()), std::max(high.y(), point.y()));
    }
    return {low, high};
}

// Depth of the usage chart's bars among the chart's items: that of its series, above grid and axes.
constexpr qreal kUsageBarsZ = 4;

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
}

void TFrmMain::BuildGeneratorCharts() {
    QChart* notes = MakeChart(Chart2, QStringLiteral("Note"), false);
    Series3 = MakePointSeries(notes, "Series3", Qt::green);
    AddValueAxis(notes, Qt::AlignBottom, Series3)->setRange(0, 10);
    QValueAxis* fixed = AddValueAxis(notes, Qt::AlignLeft, Series3);
    fixed->setRange(-1, 1);
    fixed->setProperty(kFixedRange, true);

    QChart* taste = MakeChart(Chart3, QStringLiteral("Correspondance au gout"), false);
    Series2 = MakePointSeries(taste, "Series2", Qt::red);
    AddValueAxis(taste, Qt::AlignBottom, Series2)->setRange(0, 10);
    AddValueAxis(taste, Qt::AlignLeft, Series2);
}

void TFrmMain::BuildUsageChart() {
    QChart* chart = MakeChart(ChFreqIngre, QStringLiteral("Frequences d'utilisation des ingredients"), false);
    Series4 = new QStackedBarSeries;
    Series4->setObjectName(QStringLiteral("Series4"));
    // The series' own labels would make one text per bar and category: marks of their own instead.
    Series4->setLabelsVisible(false);
    Series4->setBarWidth(0.7);
    chart->addSeries(Series4);
    Series4Labels = new QBarCategoryAxis;
    Series4Labels->setObjectName(QStringLiteral("Series4Labels"));
    // Upright names in a small font, whole rather than cut to an ellipsis.
    Series4Labels->setLabelsAngle(-90);
    Series4Labels->setTruncateLabels(false);
    QFont labels = Series4Labels->labelsFont();
    labels.setPixelSize(8);
    Series4Labels->setLabelsFont(labels);
    chart->addAxis(Series4Labels, Qt::AlignBottom);
    Series4->attachAxis(Series4Labels);
    Series4Values = new QValueAxis;
    Series4Values->setObjectName(QStringLiteral("Series4Values"));
    connect(chart, &QChart::plotAreaChanged, this, &TFrmMain::PlaceUsageMarks);
    Series4Values->setLabelFormat(QStringLiteral("%g"));
    Series4Values->setRange(0, 10);
    chart->addAxis(Series4Values, Qt::AlignLeft);
    Series4->attachAxis(Series4Values);
}

void TFrmMain::ReplaceValues(QXYSeries* series, const std::vector<float>& values) {
    QChart* chart = series->chart();
    const bool logarithmic = chart != nullptr && IsLogarithmic(VerticalAxis(chart));
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto y = static_cast<double>(values[i]);
        // A logarithmic axis cannot place 0 or less, and no axis can place an infinity or a NaN.
        if (std::isfinite(y) && (!logarithmic || y > 0)) {
            points.append(QPointF(static_cast<double>(i), y));
        }
    }
    if (chart != nullptr) {
        // Fit the chart to the new points and to what its other series show.
        QList<QPointF> shown = points;
        for (QAbstractSeries* other : chart->series()) {
            auto* xy = qobject_cast<QXYSeries*>(other);
            if (xy != nullptr && xy != series) {
                shown.append(xy->points());
            }
        }
        if (!shown.isEmpty()) {
            const auto [low, high] = Corners(shown);
            FitAxes(chart, low, high);
        }
    }
    series->replace(points);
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
    QChart* chart = ChFreqIngre->chart();
    qDeleteAll(usageRects_);
    qDeleteAll(usageMarks_);
    qDeleteAll(usageArrows_);
    usageRects_.clear();
    usageMarks_.clear();
    usageArrows_.clear();
    // Refilled while out of the chart, so that the bars are laid out once.
    chart->removeSeries(Series4);
    Series4->clear();
    Series4Labels->clear();
    // One set holds every value, for the axes and the plot's layout, and is not drawn: each bar is a
    // rectangle of the chart's own in its own colour. A set per bar would need a value in every category,
    // as many bar items as the square of the catalogue's size.
    auto* values = new QBarSet(QString());
    values->setColor(Qt::transparent);
    values->setBorderColor(Qt::transparent);
    QStringList categories;
    double highest = 0;
    QFont markFont = Series4Labels->labelsFont();
    for (const IngredientBar& bar : bars) {
        QString label = FileTextToQString(bar.label);
        // Categories must be distinct; two ingredients of the same name get a numbered label.
        const QString base = label;
        for (int n = 2; categories.contains(label); ++n) {
            label = QStringLiteral("%1 (%2)").arg(base).arg(n);
        }
        categories.append(label);
        values->append(bar.value);
        const QColor colour(bar.colour.red, bar.colour.green, bar.colour.blue);
        // A rectangle shaded across its width; the brush still reports the bar's own colour.
        QLinearGradient shade(0, 0, 1, 0);
        shade.setCoordinateMode(QGradient::ObjectBoundingMode);
        shade.setColorAt(0.0, colour.lighter(125));
        shade.setColorAt(0.5, colour);
        shade.setColorAt(1.0, colour.darker(125));
        QBrush brush(shade);
        brush.setColor(colour);
        auto* rect = new QGraphicsRectItem(chart);
        rect->setBrush(brush);
        rect->setPen(QPen(colour.darker(160)));
        // Above the grid and the axes, as the chart's own bars are.
        rect->setZValue(kUsageBarsZ);
        usageRects_.append(rect);
        highest = std::max(highest, bar.value);
        // Every bar, of height 0 too, shows its label as a mark: the name, upright so that the marks of
        // neighbouring bars do not run into each other.
        auto* mark = new QGraphicsSimpleTextItem(base, chart);
        mark->setFont(markFont);
        mark->setRotation(-90);
        usageMarks_.append(mark);
        usageArrows_.append(new QGraphicsLineItem(chart));
    }
    if (!bars.empty()) {
        Series4->append(values);
    } else {
        delete values;
    }
    Series4Labels->append(categories);
    // Room above the highest bar for its arrow and mark.
    Series4Values->setRange(0, std::max(10.0, std::ceil(highest * 1.15)));
    Series4Values->applyNiceNumbers();
    chart->addSeries(Series4);
    Series4->attachAxis(Series4Labels);
    Series4->attachAxis(Series4Values);
    PlaceUsageMarks();
}

void TFrmMain::PlaceUsageMarks() {
    constexpr qreal kArrowLength = 20;
    QChart* chart = ChFreqIngre->chart();
    const qreal halfWidth = Series4->barWidth() / 2;
    for (qsizetype m = 0; m < usageMarks_.size(); ++m) {
        const auto x = static_cast<double>(m);
        const double value = usageBars_[static_cast<std::size_t>(m)].value;
        const QPointF top = chart->mapToPosition(QPointF(x, value), Series4);
        usageRects_[m]->setRect(QRectF(chart->mapToPosition(QPointF(x - halfWidth, value), Series4),
                                       chart->mapToPosition(QPointF(x + halfWidth, 0), Series4))
                                    .normalized());
        usageArrows_[m]->setLine(QLineF(top, top - QPointF(0, kArrowLength)));
        // Turned upright, the text runs upwards from its origin and its height lies to the right of it.
        QGraphicsSimpleTextItem* mark = usageMarks_[m];
        const QRectF box = mark->boundingRect();
        mark->setPos(top.x() - box.height() / 2, top.y() - kArrowLength);
    }
}
