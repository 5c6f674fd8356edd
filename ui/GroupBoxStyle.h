#pragma once
#include <QProxyStyle>

// The platform style, with group boxes drawn as the window's layout expects them: the frame line runs
// through the middle of the caption, so that controls placed 16 pixels down stand clear below it.
class GroupBoxStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Wraps the application's current style.
    GroupBoxStyle();

    // The frame of a group box starts at the middle of its caption.
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override;
    // Draws a group box's frame around its caption, then the caption.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
};
