#pragma once

#include "features/fees/presentation/FeeRowContent.h"
#include "ui/widgets/PaintedRowDelegate.h"

#include <QFont>
#include <optional>

// Paints a fees list row from its FeeRowContent and turns clicks on its painted buttons into
// buttonClicked(row, id), so a list of thousands of rows needs no widget per row. Every row of a
// list has one layout at a given width, decided from what the list's rows need at most (measured
// once for each state of the model and font, on the rows its FeeRowSource names): where the
// longest texts leave the figures too little room beside them, every row puts its figures under
// its texts; the buttons stand in the same place in every row, a row without one leaving its place
// empty.
class FeeRowDelegate final : public PaintedRowDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeeRowDelegate)

public:
    static constexpr int kRowHeight = 68;

    using PaintedRowDelegate::PaintedRowDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Where the button `id` of the row in `rowRect` is painted; empty when the row has none.
    QRect buttonRect(const QRect& rowRect, const QModelIndex& index, const QString& id,
                     const QFont& font) const;

signals:
    void buttonClicked(int row, const QString& id);

private:
    // What the list's rows need at most.
    struct Needs {
        int texts = 0;       // the title with its chips, or the subtitle
        int figures = 0;     // the figures' column
        int figuresLine = 0; // the figures side by side on one line
        int figuresLineHeight = 0;
        int buttons = 0; // the buttons side by side
        bool hasFigures = false;
    };
    // Where the parts of every row lie across a row of one width.
    struct Layout {
        int left = 0;         // of the texts
        int textsRight = 0;   // the texts' right edge
        int figuresRight = 0; // the figures' right edge
        int buttonsLeft = 0;
        bool stacked = false; // the figures on a line under the texts
        bool badge = true;
    };
    const Needs& listNeeds(const QStyleOptionViewItem& option, const QAbstractItemModel* model) const;
    Layout layoutFor(const QRect& rowRect, const Needs& needs, const QFont& font) const;
    QList<QRect> buttonRects(const QRect& rowRect, const FeeRowContent& content, const Layout& layout,
                             const QFont& font) const;

    // What the list's rows need, while it holds (PaintedRowDelegate::measureHolds).
    mutable std::optional<Needs> m_needs;
};
