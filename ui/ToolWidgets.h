#pragma once
#include <QAbstractItemView>
#include <QHeaderView>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

// Small makers shared by the tools' dialogs, whose tests find their widgets by objectName.

// Gives a widget its objectName and returns it.
template <class Widget> Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A flat list of rows under these column titles, its last column stretched.
inline QTreeWidget* MakeList(QWidget* parent, const char* name, const QStringList& columns,
                             QAbstractItemView::SelectionMode selection) {
    auto* list = Named(new QTreeWidget(parent), name);
    list->setHeaderLabels(columns);
    list->setRootIsDecorated(false);
    list->setSelectionMode(selection);
    list->setUniformRowHeights(true);
    list->header()->setStretchLastSection(true);
    return list;
}
