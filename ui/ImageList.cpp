#include "ui/ImageList.h"
#include <QPainter>
#include <QRadialGradient>

QPixmap DrawGem(const QColor& base, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body(1.0, 1.0, size - 2.0, size - 2.0);
    // A light spot at the upper left fading into the base colour, then a darker rim.
    QRadialGradient shine(body.left() + body.width() * 0.35, body.top() + body.height() * 0.3,
                          body.width() * 0.7);
    shine.setColorAt(0.0, base.lighter(190));
    shine.setColorAt(0.45, base);
    shine.setColorAt(1.0, base.darker(170));
    painter.setBrush(shine);
    painter.setPen(QPen(base.darker(220), 1.0));
    painter.drawEllipse(body);
    // A small white glint.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.drawEllipse(QRectF(body.left() + body.width() * 0.22, body.top() + body.height() * 0.18,
                               body.width() * 0.25, body.height() * 0.2));
    return pixmap;
}

ImageList::ImageList(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("ImageList1"));
    images_[kGreenGem] = DrawGem(QColor(20, 170, 40), kSize);
    images_[kRedGem] = DrawGem(QColor(210, 25, 25), kSize);
    for (std::size_t i = 0; i < images_.size(); ++i) {
        icons_[i] = QIcon(images_[i]);
    }
}
