#pragma once

#include "ui/widgets/PaintedRowDelegate.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPointer>
#include <optional>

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
    AvatarInkRole,   // the letter or icon colour in the circle; white when absent
    PillMeaningRole, // a StatusMeaning, as an int
};
} // namespace directoryrow

// Paints one row of a people directory: a circle, a name block (3 shares), an optional detail
// block (2 shares), an optional status pill (as wide as the list's widest status) and trailing icon
// buttons. Every row of a list has one layout at a given width, decided from the whole model: where
// the list's longest name needs more than its share and the details leave room, the border between
// the blocks moves for every row alike; where the longest name and the longest detail cannot stand
// whole side by side, every row puts its detail block under its name block and grows to hold both.
// The model's texts are measured once for each state of the model and font, never while painting.
// A click on a button emits buttonClicked; a click elsewhere in the row emits rowClicked. A
// shortened text shows whole on hover. The name block's title is free text where the cell says so
// (FreeTextRole). The pill takes the status tone (StatusTone.h) of PillMeaningRole, else of the
// colour the model gives (PillColorRole, its ink kept readable), else of its own word.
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
    // What the list's rows need at most: their texts whole and their pills.
    struct Needs {
        int name = 0;
        int detail = 0;
        int pill = 0;
    };
    // Where every row's blocks lie across a row of one width.
    struct Layout {
        int left = 0; // of the name block, from the row's left edge
        int nameWidth = 0;
        int detailWidth = 0;
        int pillBlock = 0; // from the end of the detail block's share to the buttons
        bool stacked = false;
    };
    Layout layoutFor(int rowWidth, const Needs& needs) const;
    // The needs of the model's rows, measured once for each state of the model and font.
    const Needs& listNeeds(const QStyleOptionViewItem& option, const QAbstractItemModel* model) const;
    int pillWidth(const QStyleOptionViewItem& option, const QString& text) const;
    int rowHeight(const QStyleOptionViewItem& option, bool stacked) const;

    int buttonAt(const QRect& rowRect, const QPoint& point) const;
    void drawTwoLines(QPainter* painter, const QRect& rect, const QStyleOptionViewItem& option,
                      const QString& title, const QString& subtitle, const QString& badge,
                      TextKind titleKind) const;
    void drawPill(QPainter* painter, const QRect& block, const QStyleOptionViewItem& option,
                  const QModelIndex& index) const;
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
    // The measured model, the font it was measured in, and what its rows need; forgotten whenever
    // the model's rows or texts change.
    mutable QPointer<const QAbstractItemModel> m_measured;
    mutable QList<QMetaObject::Connection> m_watch;
    mutable QFont m_measuredFont;
    mutable std::optional<Needs> m_needs;
};
