#pragma once

#include <QFont>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QStyle>
#include <QStyledItemDelegate>

// A delegate that paints its rows' texts itself. A text drawn through drawFitted() is shortened
// with an ellipsis when it does not fit; a hover over a shortened text shows it whole in a
// tooltip, so no painted row hides what it cut.
//
// A row's texts are of two kinds. Most tell the row apart from its neighbours (an id, a name, a
// status with its count, an amount, a date): the row is laid out so that they show whole, and one
// shortened anyway is a fault of the layout. Free text (a title, a remark, a message) gives way
// first in a narrow row and may be shortened. A cell of free text says so with FreeTextRole, so
// that plain cells and painted ones follow one rule.
class PaintedRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaintedRowDelegate)

public:
    // Item role: true on a cell whose text is free text.
    static constexpr int FreeTextRole = Qt::UserRole + 130;

    enum class TextKind { Identifying, Free };

    // A text that painting a row shortened: where it lies, the text whole and as shown.
    struct Shortened {
        QRect rect;
        QString text;
        QString shown;
        TextKind kind = TextKind::Identifying;
    };

    using QStyledItemDelegate::QStyledItemDelegate;
    ~PaintedRowDelegate() override;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Paints the row of `index` into a picture nobody shows and answers what it shortened.
    QList<Shortened> shortenedTexts(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    // The kind of the cell's text, as its model says.
    static TextKind kindOf(const QModelIndex& index);

    // The width drawFitted() needs to draw `text` whole in `font`: its fractional width rounded up,
    // as the width rounded to the nearest pixel can fall short and shorten a text sized for.
    static int wholeWidth(const QFont& font, const QString& text);

protected:
    // Begins painting a row on the list's own ground: saves the painter (the caller restores it),
    // turns antialiasing on and tints the row while it is in one of the `tinted` states.
    static void beginRow(QPainter* painter, const QStyleOptionViewItem& option,
                         QStyle::State tinted = QStyle::State_MouseOver);
    // Draws `text` in `rect` with the painter's font and pen, shortened by `mode` when it is wider
    // than `rect`. Answers the text as drawn.
    QString drawFitted(QPainter* painter, const QRect& rect, int flags, const QString& text,
                       Qt::TextElideMode mode = Qt::ElideRight, TextKind kind = TextKind::Identifying) const;
    // drawFitted() for free text, which may give way.
    QString drawFreeText(QPainter* painter, const QRect& rect, int flags, const QString& text,
                         Qt::TextElideMode mode = Qt::ElideRight) const {
        return drawFitted(painter, rect, flags, text, mode, TextKind::Free);
    }
    // One line of which only the `length` characters from `from` are free text: where the line does
    // not fit whole, that part gives way first, so the rest (a number, a date, an amount) stays whole.
    // Answers the line as drawn.
    QString drawGivingWay(QPainter* painter, const QRect& rect, int flags, const QString& text,
                          qsizetype from, qsizetype length) const;

    // What a delegate measured of its list's rows (their widest texts, say) to lay every row out
    // alike holds for the model and font it was measured in, until the model's rows or texts change.
    // The measure is the delegate's own; these say when it holds.
    bool measureHolds(const QAbstractItemModel* model, const QFont& font) const;
    // The delegate has just measured the rows of `model` in `font`.
    void measured(const QAbstractItemModel* model, const QFont& font) const;
    // Rows whose height follows their texts are laid out again when only texts change (a view does
    // so by itself after the other changes).
    void setRelayoutOnTextChange(bool relayout) { m_relayoutOnTextChange = relayout; }

private:
    void watchMeasured(const QAbstractItemModel* model) const;

    // Set only while shortenedTexts() paints the row again to learn what it shortened and where.
    mutable QList<Shortened>* m_shortened = nullptr;
    mutable QPointer<const QAbstractItemModel> m_measuredModel;
    mutable QList<QMetaObject::Connection> m_measuredWatch;
    mutable QFont m_measuredFont;
    mutable bool m_measureHolds = false;
    bool m_relayoutOnTextChange = false;
};
