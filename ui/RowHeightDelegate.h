#pragma once
#include <QStyledItemDelegate>

// Draws list entries as usual but gives every entry the same fixed height.
class RowHeightDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Entries of the given height in pixels.
    RowHeightDelegate(int height, QObject* parent = nullptr);
    // The usual size with the fixed height.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int height_;
};
