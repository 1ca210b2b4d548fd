#pragma once

#include "ui/widgets/PaintedRowDelegate.h"

#include <QFontMetricsF>

// Paints the cells of the roster and knows their sizes from the font and the width of a text, without
// laying out a row: a row is one line high, the number bold, the status a chip in the colour of its
// meaning; only a name too wide for its column wraps, onto as many lines as it needs.
class RosterRowDelegate final : public PaintedRowDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RosterRowDelegate)

public:
    // The sizes of the roster's cells in one font, measured with that font's metrics kept.
    class Metrics {
    public:
        explicit Metrics(const QFont& font);
        const QFont& font() const { return m_font; }
        // The height of a one-line row.
        int lineHeight() const { return m_lineHeight; }
        // The width a cell of `column` needs to show `text` whole.
        int cellWidth(int column, const QString& text) const;
        // The height of a row whose name is `name`, in a name column `columnWidth` wide: one line
        // while the name fits, else as many as it wraps onto.
        int rowHeight(int columnWidth, const QString& name) const;

    private:
        QFont m_font;
        QFontMetricsF m_plain;
        QFontMetricsF m_bold;
        QFontMetricsF m_chip;
        int m_lineHeight;
    };

    explicit RosterRowDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
