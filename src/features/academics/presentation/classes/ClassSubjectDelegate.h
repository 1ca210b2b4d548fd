#pragma once

#include "features/academics/presentation/classes/ActionRowDelegate.h"

// Paints one class subject: a book badge, the subject's name with its code chip and a green
// "Compulsory" chip, then faculty (indigo when assigned, grey when not), marks and scope. The marks
// always show whole; in a narrow row the faculty's name gives way first (a hover shows it whole),
// then the scope is left out. When
// writable, the row ends with an "Assign Faculty" button and a "Remove mapping" icon button; a
// row whose write is running paints them faded and ignores clicks.
class ClassSubjectDelegate final : public ActionRowDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClassSubjectDelegate)

public:
    static constexpr Action AssignAction = FirstAction;
    static constexpr Action RemoveAction = LastAction;

    explicit ClassSubjectDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    int firstActionWidth(const QFont& font, const QModelIndex& index) const override;
    QString actionToolTip(const QModelIndex& index, Action action) const override;

private:
    // Draws `text` from `x` on the line whose middle is `middle`; answers where the next text starts.
    int run(QPainter* painter, int x, int middle, int right, const QString& text, const QColor& color,
            const QFont& font, TextKind kind = TextKind::Identifying) const;
};
