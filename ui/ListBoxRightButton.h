#pragma once
#include <QObject>

// Installed on a list view's viewport, makes its right mouse button behave as a list box's: the press,
// the release, the double click and the moves made with the right button alone never reach the view,
// so they change neither its selection nor its current entry. The pop-up menu still opens (it comes
// with its own event), over the entries already selected.
class ListBoxRightButton : public QObject {
public:
    // Owned by parent (the list view).
    explicit ListBoxRightButton(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
