/*
 * Draws the gem from one set of proportions in two ways, as pixels in DrawGem and as SVG text in
 * GemSvg. The ImageList constructor paints both colours once and keeps them as pixmaps and icons,
 * so it needs a running QGuiApplication. The gradient stops and rim width are written out in both
 * drawers and must be changed together.
 */
#include "ui/ImageList.h"
#include <QPainter>
#include <QRadialGradient>

namespace {

// The gem on a square of side 16, drawn to scale at other sides: the body is a disc inset by one
// unit, a light spot at its upper left fading into the base colour, then a darker rim one unit wide,
// and a small white glint.
constexpr double kInset = 1.0;
// Fractions of the body, not of the whole square: at side 16 the body is 14 wide and starts at 1,
// so the light spot is centred at x 1 + 14 × 0.35 = 5.9.
constexpr double kShineX = 0.35, kShineY = 0.3, kShineRadius = 0.7;
// X and Y place the upper left corner of the glint's bounding box, not its centre.
constexpr double kGlintX = 0.22, kGlintY = 0.18, kGlintWidth = 0.25, kGlintHeight = 0.2;
constexpr int kGlintAlpha = 200;

// Qt's factors are percentages of brightness: 190 multiplies it by 1.9, while the 170 and 220
// below divide it by 1.7 and 2.2, which makes the rim the darkest.
QColor Light(const QColor& base) {
    return base.lighter(190);
}
QColor Dark(const QColor& base) {
    return base.darker(170);
}
QColor Rim(const QColor& base) {
    return base.darker(220);
}

} // namespace

QPixmap DrawGem(const QColor& base, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Floating-point, so sides that are not multiples of 16 scale too. At size 32 a unit is 2 and
    // the body is 28 wide.
    const double unit = size / 16.0;
    const QRectF body(kInset * unit, kInset * unit, size - 2 * kInset * unit, size - 2 * kInset * unit);
    QRadialGradient shine(body.left() + body.width() * kShineX, body.top() + body.height() * kShineY,
                          body.width() * kShineRadius);
    shine.setColorAt(0.0, Light(base));
    shine.setColorAt(0.45, base);
    shine.setColorAt(1.0, Dark(base));
    painter.setBrush(shine);
    // The pen straddles the outline, half a unit on each side, so the one-unit inset keeps the rim
    // inside the pixmap.
    painter.setPen(QPen(Rim(base), unit));
    painter.drawEllipse(body);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, kGlintAlpha));
    painter.drawEllipse(QRectF(body.left() + body.width() * kGlintX, body.top() + body.height() * kGlintY,
                               body.width() * kGlintWidth, body.height() * kGlintHeight));
    return pixmap;
}

QString GemSvg(const QColor& base) {
    const double side = 16.0 - 2 * kInset;
    // QString::number ignores the locale, so the decimal mark is the dot that SVG requires, even
    // on a French desktop.
    const auto number = [](double value) { return QString::number(value, 'g', 6); };
    // The first arg call fills %1 to %9 and the second %10 to %13. SVG ellipses take a centre and
    // half-axes, hence the added half widths: the glint's cx is 1 + 14 × (0.22 + 0.125) = 5.83.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">\n"
               "  <defs>\n"
               "    <radialGradient id=\"shine\" gradientUnits=\"userSpaceOnUse\" cx=\"%1\" cy=\"%2\" "
               "r=\"%3\">\n"
               "      <stop offset=\"0\" stop-color=\"%4\"/>\n"
               "      <stop offset=\"0.45\" stop-color=\"%5\"/>\n"
               "      <stop offset=\"1\" stop-color=\"%6\"/>\n"
               "    </radialGradient>\n"
               "  </defs>\n"
               "  <circle cx=\"8\" cy=\"8\" r=\"%7\" fill=\"url(#shine)\" stroke=\"%8\" "
               "stroke-width=\"1\"/>\n"
               "  <ellipse cx=\"%9\" cy=\"%10\" rx=\"%11\" ry=\"%12\" fill=\"#ffffff\" "
               "fill-opacity=\"%13\"/>\n"
               "</svg>\n")
        .arg(number(kInset + side * kShineX), number(kInset + side * kShineY), number(side * kShineRadius),
             Light(base).name(), base.name(), Dark(base).name(), number(side / 2), Rim(base).name(),
             number(kInset + side * (kGlintX + kGlintWidth / 2)))
        .arg(number(kInset + side * (kGlintY + kGlintHeight / 2)), number(side * kGlintWidth / 2),
             number(side * kGlintHeight / 2), number(kGlintAlpha / 255.0));
}

QColor GemColour(int index) {
    // Any index but kGreenGem gives red, whereas Image and Icon throw when out of range.
    return index == ImageList::kGreenGem ? QColor(20, 170, 40) : QColor(210, 25, 25);
}

ImageList::ImageList(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("ImageList1"));
    images_[kGreenGem] = DrawGem(GemColour(kGreenGem), kSize);
    images_[kRedGem] = DrawGem(GemColour(kRedGem), kSize);
    for (std::size_t i = 0; i < images_.size(); ++i) {
        icons_[i] = QIcon(images_[i]);
    }
}
