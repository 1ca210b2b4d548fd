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
// block (2 shares), an optional status pill (2 shares) and trailing icon buttons. Where one block's
// text needs more than its share and the other leaves room, the border between them moves. A click on a
// button emits buttonClicked; a click elsewhere in the row emits rowClicked. A shortened text shows
// whole on hover. The name block's title is free text where the cell says so (FreeTextRole).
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
};
