#pragma once

#include <QStyledItemDelegate>

// Paints one approvals queue row: the kind's badge, the title in bold and the detail line. For a
// school administrator the row ends with its decisions: "Resolve & Apply" for a change request,
// a green "Approve" check for any other item, then a red "Reject" cross; for anyone else with an
// amber "Pending Review" chip. A row whose decision is running paints them faded and ignores clicks.
class ApprovalRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApprovalRowDelegate)

public:
    // The first action is "Resolve & Apply" or "Approve", by the row's kind.
    enum Action { NoAction = -1, DecideAction = 0, RejectAction = 1 };

    explicit ApprovalRowDelegate(QObject* parent = nullptr);

    void setDecides(bool decides) { m_decides = decides; }
    bool decides() const { return m_decides; }
    // Where an action of a row of `kind` drawn in `rowRect` lies, in the row's font.
    QRect actionRect(const QRect& rowRect, const QFont& font, const QString& kind, Action action) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

signals:
    void decideClicked(int row);
    void rejectClicked(int row);

private:
    Action actionAt(const QRect& rowRect, const QFont& font, const QString& kind, const QPoint& point) const;

    bool m_decides = false;
};
