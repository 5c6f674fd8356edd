/*
 * Paints a scatter series over a chart as a single item. The constructor takes the chart's first
 * value axes and its plot area, then connects the change signals of the series, the axes and the
 * chart so that a repaint follows. Each paint reads the points and their look afresh from the
 * series, places them with Position and skips those that start on a pixel already used. The series
 * and axes are plain pointers, which must stay valid as long as the item paints.
 */
#include "ui/PointCloud.h"
#include <QPaintDevice>
#include <QPainter>
#include <QtCharts/QAbstractAxis>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Null when the chart has no axis in that direction or when the first one is of another type, such
// as a logarithmic axis; Position and paint both test for it.
QValueAxis* FirstValueAxis(const QChart* chart, Qt::Orientation orientation) {
    const QList<QAbstractAxis*> axes = chart->axes(orientation);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
}

// Depth of point series among a chart's items: above the grid, the axes and the other series.
constexpr qreal kPointSeriesZ = 5;

} // namespace

PointCloud::PointCloud(QChart* chart, QScatterSeries* series)
    : QGraphicsObject(chart), series_(series), horizontal_(FirstValueAxis(chart, Qt::Horizontal)),
      vertical_(FirstValueAxis(chart, Qt::Vertical)), area_(chart->plotArea()) {
    setZValue(kPointSeriesZ);
    // Painting is cheap to ask for: only what changed on screen is painted again, once per repaint.
    const auto repaint = [this] { update(); };
    connect(series, &QXYSeries::pointsReplaced, this, repaint);
    connect(series, &QXYSeries::pointAdded, this, repaint);
    connect(series, &QXYSeries::pointReplaced, this, repaint);
    connect(series, &QXYSeries::pointsRemoved, this, repaint);
    connect(series, &QScatterSeries::colorChanged, this, repaint);
    connect(series, &QScatterSeries::borderColorChanged, this, repaint);
    connect(series, &QScatterSeries::markerSizeChanged, this, repaint);
    for (QValueAxis* axis : {horizontal_, vertical_}) {
        if (axis != nullptr) {
            connect(axis, &QValueAxis::rangeChanged, this, repaint);
        }
    }
    connect(chart, &QChart::plotAreaChanged, this, &PointCloud::FollowPlotArea);
}

void PointCloud::FollowPlotArea(const QRectF& area) {
    // Must come before area_ changes: boundingRect returns area_, and the scene has to be told
    // while the old rectangle still holds.
    prepareGeometryChange();
    area_ = area;
}

// Needs max above min on both axes, or the divisions fail; paint checks this before it calls. With
// a range of 0 to 10 over a width of 200, the value 2.5 lies 50 from the left edge.
QPointF PointCloud::Position(QPointF value) const {
    if (horizontal_ == nullptr || vertical_ == nullptr) {
        return {};
    }
    const double x =
        (value.x() - horizontal_->min()) * (area_.width() / (horizontal_->max() - horizontal_->min()));
    // Chart coordinates grow downwards, so the offset is negated and counted from the bottom edge.
    const double y =
        (value.y() - vertical_->min()) * -(area_.height() / (vertical_->max() - vertical_->min()));
    return {area_.left() + x, area_.bottom() + y};
}

QRectF PointCloud::boundingRect() const {
    return area_;
}

void PointCloud::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QList<QPointF> points = series_->points();
    // Written as !(max > min) so that a NaN bound stops the painting as well as an empty range.
    if (points.isEmpty() || horizontal_ == nullptr || vertical_ == nullptr || area_.isEmpty() ||
        !(horizontal_->max() > horizontal_->min()) || !(vertical_->max() > vertical_->min())) {
        return;
    }
    const double size = series_->markerSize();
    const QPen pen = series_->pen();
    // A marker item is placed by its bounding rectangle, which holds half the pen's width on each side.
    const double halfPen = pen.style() == Qt::NoPen ? 0.0 : pen.widthF() / 2;
    const double offset = size / 2 + halfPen;
    // One flag per device pixel where a marker may start, the plot area and a marker's reach around it.
    const double ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    // One unit before the leftmost corner a marker can have, so that rounding does not give a
    // negative column; the sizes below add the same margin on the far side.
    const double originX = area_.left() - offset - 1;
    const double originY = area_.top() - offset - 1;
    const auto columns = static_cast<std::size_t>(std::ceil((area_.width() + 2 * offset + 2) * ratio)) + 1;
    const auto rows = static_cast<std::size_t>(std::ceil((area_.height() + 2 * offset + 2) * ratio)) + 1;
    std::vector<bool> started(columns * rows, false);

    const double minX = horizontal_->min();
    const double maxX = horizontal_->max();
    const double minY = vertical_->min();
    const double maxY = vertical_->max();
    painter->save();
    // A point on the very edge of a range is drawn, but its marker is cut at the plot area.
    painter->setClipRect(area_);
    painter->setPen(pen);
    painter->setBrush(series_->brush());
    for (const QPointF& point : points) {
        if (point.x() < minX || point.x() > maxX || point.y() < minY || point.y() > maxY) {
            continue;
        }
        const QPointF at = Position(point);
        const QPointF corner(at.x() - offset, at.y() - offset);
        // With a ratio of 2, corners 10.0 and 10.2 units from the origin both give column 20, so
        // the second is skipped if their rows match too.
        const auto column = static_cast<std::size_t>(std::lround((corner.x() - originX) * ratio));
        const auto row = static_cast<std::size_t>(std::lround((corner.y() - originY) * ratio));
        // The flags are stored row after row; min() keeps a rounded position inside the grid.
        const std::size_t index = std::min(row, rows - 1) * columns + std::min(column, columns - 1);
        if (started[index]) {
            continue;
        }
        started[index] = true;
        painter->drawRect(QRectF(corner, QSizeF(size, size)));
    }
    painter->restore();
}
