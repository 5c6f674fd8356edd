/*
 * Lays HTML out in points and scales the drawing to the printer's pixels.
 */
#include "ui/PrintPage.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

void PrintOnOnePage(QPrinter& printer, const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    const QSizeF page = printer.pageLayout().paintRect(QPageLayout::Point).size();
    document.setPageSize(page);
    QPainter painter(&printer);
    const QRectF target = printer.pageLayout().paintRectPixels(printer.resolution());
    const double height = document.size().height();
    // Points become device pixels; a text 1684 points high on an 842-point page gets a further
    // factor of 0.5.
    const double scale = target.width() / page.width() * (height > page.height() ? page.height() / height : 1.0);
    painter.scale(scale, scale);
    document.drawContents(&painter);
}
