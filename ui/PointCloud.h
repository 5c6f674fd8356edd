#pragma once
#include <QGraphicsObject>
#include <QPointF>
#include <QRectF>
#include <QtCharts/QChart>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

// Draws every point of a point series inside a chart's plot area, as one graphics item. Qt Charts
// gives each point of a series in a chart a graphics item of its own, and the cost of creating them
// grows with the square of their number; so the series stays out of the chart, holds the points and
// their look (marker size, pen, brush), and this item draws them over the chart's first horizontal and
// vertical value axes. Each point is drawn as the toolkit draws a rectangle marker. Points outside the
// axes' ranges are not drawn, as in a series of the chart, and a point whose marker would start on the
// same pixel as one already drawn is skipped: painting time then depends on the plot's size, not on
// the number of points.
class PointCloud : public QGraphicsObject {
    Q_OBJECT
public:
    // Draws the series in the chart, whose axes must already be in place; the item belongs to the chart.
    PointCloud(QChart* chart, QScatterSeries* series);

    // The series drawn.
    QScatterSeries* Series() const { return series_; }
    // Where a value lies in the chart's coordinates, as QChart::mapToPosition places it for a series of
    // the chart on these axes.
    QPointF Position(QPointF value) const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    void FollowPlotArea(const QRectF& area);

    QScatterSeries* series_;
    QValueAxis* horizontal_;
    QValueAxis* vertical_;
    QRectF area_;
};
