#pragma once
#include "book/HomeBar.h"
#include <QSortFilterProxyModel>
#include <QString>
#include <functional>
#include <string>

// The catalogue as a checkable list for the bar: one row per catalogue entry, checked when the bar holds
// its Id, filtered by a typed text. Checking or unchecking a row puts its Id into the bar or takes it
// out, then calls the given function.
class BarListModel : public QSortFilterProxyModel {
public:
    // Over the window's catalogue model (whose rows give the name for display and the Id for
    // Qt::UserRole), editing the given bar, which must outlive the model.
    BarListModel(QAbstractItemModel* catalogue, HomeBar& bar, std::function<void()> changed,
                 QObject* parent = nullptr);

    // Shows only the entries whose name, or the French name, aliases or family of the table entry it
    // stands for, holds every word of the text, without regard to case or accents ("lim" shows "Fresh
    // Lime", "creme" shows "Crème de Cassis", "citron" the lemon and lime juices); empty shows all.
    void SetFilterText(const QString& text);
    // A name without accents and case, as the filter compares it.
    static QString Folded(const QString& text);

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    HomeBar& bar_;
    std::function<void()> changed_;
    QString folded_;
    // The text as typed, trimmed, in UTF-8, for MatchesSearch.
    std::string text_;
};
