#pragma once

#include "features/academics/presentation/classes/ActionRowDelegate.h"

// Paints one approvals queue row: the kind's badge, the title in bold and the detail line. For a
// school administrator the row ends with its decisions: "Resolve & Apply" for a change request,
// a green "Approve" check for any other item, then a red "Reject" cross; for anyone else with an
// amber "Pending Review" chip. A row whose decision is running paints them faded and ignores clicks.
class ApprovalRowDelegate final : public ActionRowDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApprovalRowDelegate)

public:
    // The first action is "Resolve & Apply" or "Approve", by the row's kind.
    static constexpr Action DecideAction = FirstAction;
    static constexpr Action RejectAction = LastAction;

    explicit ApprovalRowDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    int firstActionWidth(const QFont& font, const QModelIndex& index) const override;
    QString actionToolTip(const QModelIndex& index, Action action) const override;
};
