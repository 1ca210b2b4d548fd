#pragma once

#include "ui/widgets/PaintedRowDelegate.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>

// The roles a directory row reads from its model. Any of them may be absent.
namespace directoryrow {
enum Role {
    AvatarTextRole = Qt::UserRole + 200, // one character in the circle
    AvatarGlyphRole,                     // or an icon in it
    AvatarColorRole,
    TitleRole,
    TitleBadgeRole, // a small grey pill beside the title
    SubtitleRole,
    DetailTitleRole, // the middle block
    DetailSubtitleRole,
    PillTextRole,
    PillColorRole,
    AvatarInkRole, // the letter or icon colour in the circle; white when absent
};
} // namespace directoryrow

// Paints one row of a people directory: a circle, a name block (3 shares), an optional detail
// block (2 shares), an optional status pill (2 shares, and as wide as its text) and trailing icon
// buttons. Where one block's text needs more than its share and the other leaves room, the border
// between them moves. Where a row's two blocks cannot stand whole side by side at all, every row
// of the list puts its detail block under its name block and grows to hold both: once a row
// needs it, the list keeps that layout below that width, so rows do not change shape as they
// scroll by. A click on a button emits buttonClicked; a click elsewhere in the row emits
// rowClicked. A shortened text shows whole on hover. The name block's title is free text where
// the cell says so (FreeTextRole).
class DirectoryRowDelegate final : public PaintedRowDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DirectoryRowDelegate)

public:
    struct Button {
        QString glyph;
        QString toolTip;
        QColor color; // invalid: the text colour
    };

    DirectoryRowDelegate(QList<Button> buttons, bool hasDetail, bool hasPill, QObject* parent = nullptr);

    // Where button `button` of the row drawn in `rowRect` lies.
    QRect buttonRect(const QRect& rowRect, int button) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

signals:
    void buttonClicked(int row, int button);
    void rowClicked(int row);

private:
    // Where a row's blocks lie across its width, the border between name and detail as shared.
    struct Blocks {
        int left = 0; // of the name block, from the row's left edge
        int nameWidth = 0;
        int detailWidth = 0;
        int pillShown = 0; // the pill's own width
        int pillSpare = 0; // what a short pill leaves of its block, given to the detail
    };
    // What a row needs: its texts whole and its pill, as wide as the shared pill block or its own text.
    struct Needs {
        int name = 0;
        int detail = 0;
        int standardPill = 0;
        int pill = 0;
    };
    Blocks blocks(int rowWidth, const Needs& needs) const;
    Needs needsOf(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The narrowest row on which the name and detail blocks of `needs` fit whole side by side.
    int sideBySideWidth(const Needs& needs) const;
    int rowHeight(const QStyleOptionViewItem& option, bool stacked) const;

    int buttonAt(const QRect& rowRect, const QPoint& point) const;
    void drawTwoLines(QPainter* painter, const QRect& rect, const QStyleOptionViewItem& option,
                      const QString& title, const QString& subtitle, const QString& badge,
                      TextKind titleKind) const;
    // The width the two lines take whole, the badge beside the title included.
    int twoLinesWidth(const QStyleOptionViewItem& option, const QString& title, const QString& subtitle,
                      const QString& badge) const;

    // A glyph's text and font, looked up once: the icon font lookup costs more than the drawing.
    struct Glyph {
        QString text;
        QFont font;
    };
    const Glyph& glyph(const QString& name) const;

    QList<Button> m_buttons;
    mutable QHash<QString, Glyph> m_glyphs;
    bool m_hasDetail;
    bool m_hasPill;
    // Rows narrower than this stack their blocks: the widest side-by-side need of the rows seen.
    mutable int m_sideBySideFrom = 0;
};
