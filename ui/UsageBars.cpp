#include "ui/UsageBars.h"
#include "ui/FileText.h"
#include "ui/LongestText.h"
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

// Depth of bar series among a chart's items: above the grid and the axes.
constexpr qreal kBarsZ = 4;
// The share of its category a bar covers.
constexpr double kBarWidth = 0.7;
// The arrow from a bar's top to its mark.
constexpr qreal kArrowLength = 20;
// The length of the ticks below the axis, and the gap between them and the names, as Qt's axes keep.
constexpr qreal kLabelPadding = 4;
// The margin a chart's axis label keeps around its text.
constexpr qreal kLabelMargin = 0.5;

} // namespace

UsageBars::UsageBars(QChart* chart, QValueAxis* values)
    : QGraphicsObject(chart), chart_(chart), values_(values), room_(new QBarCategoryAxis),
      font_(values->labelsFont()), area_(chart->plotArea()), bounds_(chart->rect()) {
    setObjectName(QStringLiteral("Series4"));
    setZValue(kBarsZ);
    // Names and marks in a small font, so that neighbouring marks run into each other less.
    font_.setPixelSize(8);
    room_->setLabelsFont(font_);
    room_->setLabelsAngle(-90);
    room_->setTruncateLabels(false);
    room_->setGridLineVisible(false);
    chart->addAxis(room_, Qt::AlignBottom);
    // Laid out, so that it keeps its room, but not seen: this item draws the names.
    room_->setLabelsColor(Qt::transparent);
    connect(values, &QValueAxis::rangeChanged, this, [this] { update(); });
    connect(chart, &QChart::plotAreaChanged, this, &UsageBars::FollowPlotArea);
}

void UsageBars::FollowPlotArea(const QRectF& area) {
    prepareGeometryChange();
    area_ = area;
    bounds_ = chart_->rect();
}

void UsageBars::SetBars(const std::vector<IngredientBar>& bars) {
    bars_.clear();
    bars_.reserve(bars.size());
    labels_.clear();
    labels_.reserve(static_cast<qsizetype>(bars.size()));
    QSet<QString> used;
    used.reserve(static_cast<qsizetype>(bars.size()));
    for (const IngredientBar& bar : bars) {
        const QString name = FileTextToQString(bar.label);
        QString label = name;
        for (int n = 2; used.contains(label); ++n) {
            label = QStringLiteral("%1 (%2)").arg(name).arg(n);
        }
        used.insert(label);
        labels_.append(label);
        bars_.push_back({bar.value, QColor(bar.colour.red, bar.colour.green, bar.colour.blue), name});
    }
    room_->clear();
    if (!labels_.isEmpty()) {
        room_->append(labels_[LongestText(labels_, QFontMetricsF(font_))]);
    }
    update();
}

QBrush UsageBars::Brush(std::size_t bar) const {
    const QColor& colour = bars_[bar].colour;
    QLinearGradient shade(0, 0, 1, 0);
    shade.setCoordinateMode(QGradient::ObjectBoundingMode);
    shade.setColorAt(0.0, colour.lighter(125));
    shade.setColorAt(0.5, colour);
    shade.setColorAt(1.0, colour.darker(125));
    QBrush brush(shade);
    brush.setColor(colour);
    return brush;
}

QPointF UsageBars::Position(QPointF value) const {
    const double categories = static_cast<double>(std::max<std::size_t>(bars_.size(), 1));
    const double x = (value.x() + 0.5) * (area_.width() / categories);
    const double y = (value.y() - values_->min()) * -(area_.height() / (values_->max() - values_->min()));
    return {area_.left() + x, area_.bottom() + y};
}

QRectF UsageBars::BarRect(std::size_t bar) const {
    const auto x = static_cast<double>(bar);
    return QRectF(Position(QPointF(x - kBarWidth / 2, bars_[bar].value)),
                  Position(QPointF(x + kBarWidth / 2, 0)))
        .normalized();
}

QRectF UsageBars::MarkBox(std::size_t bar) const {
    const QFontMetricsF metrics(font_);
    const QPointF top = Position(QPointF(static_cast<double>(bar), bars_[bar].value));
    const qreal length = metrics.horizontalAdvance(bars_[bar].mark);
    const qreal height = metrics.height();
    return QRectF(top.x() - height / 2, top.y() - kArrowLength - length, height, length);
}

QRectF UsageBars::boundingRect() const {
    return bounds_;
}

std::vector<std::size_t> UsageBars::ShownBars(double ratio) const {
    std::vector<std::size_t> shown;
    double column = -1;
    for (std::size_t bar = 0; bar < bars_.size(); ++bar) {
        const double at = std::floor(Position(QPointF(static_cast<double>(bar), 0)).x() * ratio);
        if (shown.empty() || at != column) {
            shown.push_back(bar);
            column = at;
        } else if (bars_[bar].value > bars_[shown.back()].value) {
            shown.back() = bar;
        }
    }
    return shown;
}

void UsageBars::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (area_.isEmpty() || !(values_->max() > values_->min())) {
        return;
    }
    const double ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    const std::vector<std::size_t> shown = ShownBars(ratio);
    painter->save();
    // A grid line where two categories meet and at the plot's edges, and a tick below each but the
    // edges' (the axis draws those).
    const double step = area_.width() / static_cast<double>(std::max<std::size_t>(bars_.size(), 1));
    const bool named = !bars_.empty() && step >= 2;
    for (std::size_t edge = 0; named && edge <= bars_.size(); ++edge) {
        const double x = area_.left() + static_cast<double>(edge) * step;
        painter->setPen(room_->gridLinePen());
        painter->drawLine(QLineF(x, area_.top(), x, area_.bottom()));
        if (edge > 0 && edge < bars_.size()) {
            painter->setPen(room_->linePen());
            painter->drawLine(QLineF(x, area_.bottom(), x, area_.bottom() + kLabelPadding));
        }
    }
    // Arrows and marks, under the bars as the marks of narrow neighbours are.
    const QFontMetricsF metrics(font_);
    painter->setFont(font_);
    painter->setPen(QPen(Qt::black));
    for (const std::size_t bar : shown) {
        const QPointF top = Position(QPointF(static_cast<double>(bar), bars_[bar].value));
        painter->drawLine(QLineF(top, top - QPointF(0, kArrowLength)));
        // Turned upright, the text runs upwards from its origin and its height lies to the right of it.
        painter->save();
        painter->translate(MarkBox(bar).bottomLeft());
        painter->rotate(-90);
        painter->drawText(QPointF(0, metrics.ascent()), bars_[bar].mark);
        painter->restore();
    }
    for (const std::size_t bar : shown) {
        painter->setPen(QPen(bars_[bar].colour.darker(160)));
        painter->setBrush(Brush(bar));
        painter->drawRect(BarRect(bar));
    }
    // The names under the ticks, upright, their ends at the same height below the axis.
    if (named) {
        painter->setPen(QPen(values_->labelsBrush(), 1));
        const qreal boxHeight = metrics.height() + 2 * kLabelMargin;
        for (const std::size_t bar : shown) {
            const QString& label = labels_[static_cast<qsizetype>(bar)];
            const qreal boxWidth = metrics.horizontalAdvance(label) + 2 * kLabelMargin;
            const qreal centre = Position(QPointF(static_cast<double>(bar), 0)).x();
            painter->save();
            painter->translate(std::round(centre - boxHeight / 2),
                               std::round(area_.bottom() + kLabelPadding + boxWidth));
            painter->rotate(-90);
            painter->drawText(QPointF(kLabelMargin, kLabelMargin + metrics.ascent()), label);
            painter->restore();
        }
    }
    painter->restore();
}
