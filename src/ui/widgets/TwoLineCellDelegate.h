#pragma once

#include "ui/widgets/PaintedRowDelegate.h"

// Paints a cell as a bold title (the display text) over a smaller, muted second line (the
// SubtitleRole text), as a record's name over its number. A shortened line shows whole on hover.
// The title is free text where the cell says so (FreeTextRole); the second line tells the row
// apart unless the cell says it is free text (SubtitleFreeTextRole, as a school under a person).
class TwoLineCellDelegate final : public PaintedRowDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TwoLineCellDelegate)

public:
    static constexpr int SubtitleRole = Qt::UserRole + 120;
    // Item role: true when the second line is free text and may give way.
    static constexpr int SubtitleFreeTextRole = Qt::UserRole + 121;

    using PaintedRowDelegate::PaintedRowDelegate;
    // How far the lines stand in from the cell's sides; a table's first column takes its header's
    // padding, so that its text lines up with the column's title.
    void setInset(int inset) { m_inset = inset; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static QFont titleFont(const QFont& base);
    static QFont subtitleFont(const QFont& base);

private:
    int m_inset = 6;
};
