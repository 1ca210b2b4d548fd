#pragma once

#include "ui/widgets/PaintedRowDelegate.h"

// Paints a cell as two lines, the display text over a smaller second line (the SubtitleRole text):
//  - NameOverNumber: a bold title over a muted line, as a record's name over its number;
//  - ValueOverStatus: the cell's text in its own font and colour (FontRole, ForegroundRole) over a
//    bold status in the status's ink (dialogchrome::ChipForegroundRole), as a due date over
//    "OVERDUE (16d)", so the two take one narrow column.
// A shortened line shows whole on hover. The first line is free text where the cell says so
// (FreeTextRole); the second line tells the row apart unless the cell says it is free text
// (SubtitleFreeTextRole, as a school under a person).
class TwoLineCellDelegate : public PaintedRowDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TwoLineCellDelegate)

public:
    static constexpr int SubtitleRole = Qt::UserRole + 120;
    // Item role: true when the second line is free text and may give way.
    static constexpr int SubtitleFreeTextRole = Qt::UserRole + 121;

    enum class Lines { NameOverNumber, ValueOverStatus };

    explicit TwoLineCellDelegate(QObject* parent = nullptr)
        : TwoLineCellDelegate(Lines::NameOverNumber, parent) {}
    TwoLineCellDelegate(Lines lines, QObject* parent)
        : PaintedRowDelegate(parent)
        , m_lines(lines) {}
    // How far the lines stand in from the cell's sides; a table's first column takes its header's
    // padding, so that its text lines up with the column's title.
    void setInset(int inset) { m_inset = inset; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static QFont titleFont(const QFont& base);
    static QFont subtitleFont(const QFont& base);

private:
    QFont firstFont(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QFont secondFont(const QFont& base) const;

    Lines m_lines;
    int m_inset = 6;
};
