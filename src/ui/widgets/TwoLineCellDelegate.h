#pragma once

#include "ui/widgets/PaintedRowDelegate.h"

// Paints a cell as a bold title (the display text) over a smaller, muted second line (the
// SubtitleRole text), as a record's name over its number. A shortened line shows whole on hover.
// The title is free text where the cell says so (FreeTextRole); the second line always tells the
// row apart.
class TwoLineCellDelegate final : public PaintedRowDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TwoLineCellDelegate)

public:
    static constexpr int SubtitleRole = Qt::UserRole + 120;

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
