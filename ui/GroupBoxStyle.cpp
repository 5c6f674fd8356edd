/*
 * Draws captioned group boxes over Qt's Fusion style with a raised frame. subControlRect moves the
 * frame's top edge, and drawComplexControl takes its rectangles from there, so layout and painting
 * agree. Other controls and boxes without a caption are painted by the base style.
 */
#include "ui/GroupBoxStyle.h"
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>

GroupBoxStyle::GroupBoxStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QRect GroupBoxStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                    SubControl part, const QWidget* widget) const {
    QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
    if (control == CC_GroupBox && part == SC_GroupBoxFrame) {
        const QRect label = QProxyStyle::subControlRect(control, option, SC_GroupBoxLabel, widget);
        if (label.isValid()) {
            // Moves the top edge alone, so the frame grows upwards: a label covering y 0 to 15 has
            // its centre at 7, which becomes the frame's top.
            rect.setTop(label.center().y());
        }
    }
    return rect;
}

void GroupBoxStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                       QPainter* painter, const QWidget* widget) const {
    const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || group == nullptr || group->text.isEmpty()) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The frame, leaving out the caption's place, then the caption over it.
    const QRect label = subControlRect(control, option, SC_GroupBoxLabel, widget).adjusted(-2, 0, 2, 0);
    if (group->subControls & SC_GroupBoxFrame) {
        // A plain line in the shade of the platform's group frame (its own frame would start below the
        // caption).
        const QRectF frame =
            QRectF(subControlRect(control, option, SC_GroupBoxFrame, widget)).adjusted(0.5, 0.5, -0.5, -0.5);
        painter->save();
        // Clipping out the widened label breaks the line there, so nothing has to be painted over
        // it and any background shows through.
        painter->setClipRegion(QRegion(group->rect).subtracted(QRegion(label)));
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(group->palette.color(QPalette::Window).darker(140), 1.0));
        painter->setBrush(Qt::NoBrush);
        // The half-pixel inset centres the one-pixel pen on whole pixels; without it antialiasing
        // would spread the straight edges over two.
        painter->drawRoundedRect(frame, 2.0, 2.0);
        painter->restore();
    }
    QStyleOptionGroupBox caption(*group);
    // Works on a copy with the frame's flag masked off, otherwise the base style would add its own
    // frame.
    caption.subControls = group->subControls & (SC_GroupBoxLabel | SC_GroupBoxCheckBox);
    QProxyStyle::drawComplexControl(control, &caption, painter, widget);
}
