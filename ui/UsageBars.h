#pragma once
#include "learning/Usage.h"
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QGraphicsObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QValueAxis>
#include <cstddef>
#include <vector>

// The bars of the usage chart, drawn as one graphics item: one bar per ingredient, in order, in its own
// colour shaded across its width; above each bar its name as a mark, upright, at the end of a 20-pixel
// arrow; and along the horizontal axis the names, upright, between ticks and grid lines that part the
// bars. Qt Charts would make several graphics items per bar and per axis label, whose cost grows faster
// than their number; this item keeps its cost linear. Where several bars fall on one pixel column (a
// catalogue far wider than the chart), the tallest of them is drawn there with its mark: the others
// could not be seen apart. As on the toolkit's category axis, the names, ticks and grid lines are left
// out when a category is narrower than 2 pixels.
class UsageBars : public QGraphicsObject {
    Q_OBJECT
public:
    // Draws in the chart's plot area, heights read on the chart's value axis; belongs to the chart, and
    // adds the chart's bottom axis.
    UsageBars(QChart* chart, QValueAxis* values);

    // Replaces the bars; the names' room below the plot area follows the longest name.
    void SetBars(const std::vector<IngredientBar>& bars);

    // The number of bars.
    std::size_t Count() const { return bars_.size(); }
    // The height of a bar, on the value axis.
    double Value(std::size_t bar) const { return bars_[bar].value; }
    // The names along the horizontal axis, in bar order: two ingredients of the same name get distinct
    // names, numbered from the second one on ("Gin (2)").
    const QStringList& Labels() const { return labels_; }
    // The text of a bar's mark: the ingredient's name as it is.
    const QString& MarkText(std::size_t bar) const { return bars_[bar].mark; }
    // The brush of a bar: a shade across it whose middle, and whose reported colour, is the bar's own.
    QBrush Brush(std::size_t bar) const;
    // A bar's rectangle in the chart's coordinates, from 0 to its height, 0.7 of its category wide.
    QRectF BarRect(std::size_t bar) const;
    // The box of a bar's mark in the chart's coordinates: centred over the bar, above its arrow.
    QRectF MarkBox(std::size_t bar) const;
    // Where a position lies in the chart's coordinates: x in bars (bar i centred at i), y on the value axis.
    QPointF Position(QPointF value) const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    struct Bar {
        double value = 0;
        QColor colour;
        QString mark;
    };
    void FollowPlotArea(const QRectF& area);
    // The bars drawn: the tallest bar of each pixel column, in order.
    std::vector<std::size_t> ShownBars(double ratio) const;

    QChart* chart_;
    QValueAxis* values_;
    // The bottom axis: its line, and as its one category the longest name, hidden, so that the chart's
    // layout keeps below the plot the room the upright names take.
    QBarCategoryAxis* room_;
    QFont font_;
    std::vector<Bar> bars_;
    QStringList labels_;
    QRectF area_;
    QRectF bounds_;
};
