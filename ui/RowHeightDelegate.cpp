/*
 * Answers a view's size queries with the base delegate's width and a height set at construction.
 */
#include "ui/RowHeightDelegate.h"

RowHeightDelegate::RowHeightDelegate(int height, QObject* parent)
    : QStyledItemDelegate(parent), height_(height) {}

QSize RowHeightDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Replaces even a taller hint, so larger content never stretches it.
    size.setHeight(height_);
    return size;
}
