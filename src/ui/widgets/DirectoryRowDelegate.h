#pragma once

#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/PaintedRowDelegate.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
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
// buttons. Every row of a list has one layout at a given width, decided from a bounded sample of
// its rows, so a list of any length is laid out for the price of a few dozen rows: where the name
// block's texts (a name, the figures under it) need more than their share, the border between the
// blocks moves for every row alike as far as the details most rows hold leave room; where what most
// rows hold cannot stand side by side, every row puts its detail block under its name block and
// grows to hold both. One long detail (a class, an occupation) among short ones gives way with "…"
// rather than stretch every row. A row painted with a longer name, figure or status than the sample
// held widens that part for every row alike; row heights never follow it. A click on a button emits
// buttonClicked; a click elsewhere in the row emits rowClicked. A shortened text shows whole on
// hover. The name block's title is free text where the cell says so (FreeTextRole). The pill takes
// the status tone (StatusTone.h) of PillMeaningRole, else of the colour the model gives
// (PillColorRole, its ink kept readable), else of its own word.
class DirectoryRowDelegate final : public PaintedRowDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DirectoryRowDelegate)

public:
    struct Button {
        QString glyph;
        QString toolTip;
        ThemedColour color; // invalid: the text colour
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
    // What the list's rows need: the name block's and the pill's texts whole in every row seen, the
    // detail block's in most of them.
    struct Needs {
        int name = 0;          // the widest name block seen
        int typicalName = 0;   // what most rows' name blocks need
        int detail = 0;        // the widest detail block seen
        int typicalDetail = 0; // what most rows' detail blocks need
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
    // What one row needs of each block.
    struct RowNeeds {
        int name = 0;
        int detail = 0;
        int pill = 0;
    };
    Layout layoutFor(int rowWidth, const Needs& needs) const;
    // The needs of a sample of the model's rows, measured once for each state of the model and font.
    const Needs& listNeeds(const QStyleOptionViewItem& option, const QAbstractItemModel* model) const;
    RowNeeds rowNeeds(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // A painted row the sample did not hold may need more: every row takes the wider layout.
    void widenFor(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    int pillWidth(const QStyleOptionViewItem& option, const QString& text) const;
    int rowHeight(const QStyleOptionViewItem& option, bool stacked) const;

    int buttonAt(const QRect& rowRect, const QPoint& point) const;
    void drawTwoLines(QPainter* painter, const QRect& rect, const QStyleOptionViewItem& option,
                      const QString& title, const QString& subtitle, const QString& badge, TextKind titleKind,
                      TextKind subtitleKind) const;
    void drawPill(QPainter* painter, const QRect& block, const QStyleOptionViewItem& option,
                  const QModelIndex& index) const;
    // The widths of texts measured in one font.
    struct WidthCache {
        QFont font;
        QHash<QString, int> widths;
    };
    // The width `text` takes whole in `font`, measured once while the font stays.
    int textWidth(WidthCache& cache, const QFont& font, const QString& text) const;
    // Draws `text` in `font` (the painter's) in `rect`, shortened where it does not fit.
    QString drawMeasured(QPainter* painter, const QRect& rect, int flags, WidthCache& cache,
                         const QFont& font, const QString& text, TextKind kind) const;
    // The width the two lines take whole, the badge beside the title included.
    int twoLinesWidth(const QStyleOptionViewItem& option, const QString& title, const QString& subtitle,
                      const QString& badge) const;

    QList<Button> m_buttons;
    mutable WidthCache m_titleWidths;
    mutable WidthCache m_smallWidths;
    mutable WidthCache m_pillWidths;
    bool m_hasDetail;
    bool m_hasPill;
    // What the model's rows need, measured from a sample of them, while it holds
    // (PaintedRowDelegate::measureHolds).
    mutable std::optional<Needs> m_needs;
};
