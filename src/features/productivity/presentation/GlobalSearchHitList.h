#pragma once

#include "features/productivity/services/GlobalSearchCoordinator.h"
#include "ui/widgets/PaintedRowDelegate.h"

#include <QAbstractListModel>

// The hits of the global search and which one is highlighted.
class GlobalSearchHitModel final : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GlobalSearchHitModel)

public:
    enum Role { SubtitleRole = Qt::UserRole + 1, SecondLineRole, CategoryRole, HighlightedRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const QList<GlobalSearchResult>& hits() const { return m_hits; }
    // New hits; the highlight goes back to the first.
    void setHits(QList<GlobalSearchResult> hits);
    int highlight() const { return m_highlight; }
    void setHighlight(int row);

    // The group's name as the list labels it ("Students", "Staff & Faculty", ...).
    static QString groupName(SearchCategory category);

private:
    QList<GlobalSearchResult> m_hits;
    int m_highlight = 0;
};

// One hit: the group's tinted icon tile, the two lines, the group's name and a forward arrow.
class GlobalSearchHitDelegate final : public PaintedRowDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GlobalSearchHitDelegate)

public:
    static constexpr int rowHeight = 56;

    using PaintedRowDelegate::PaintedRowDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
