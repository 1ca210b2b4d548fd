/*
 * Finds row texts that are cut, shortened or made alike by shortening, judging by what the
 * delegates really paint. eachDrawnText is the walk shared by the three public functions: it
 * paints each cell in sight onto a recorder and passes every recorded text to a callback, which
 * decides what to report. Shortened texts are traced back to their full form through the
 * painted-row delegate where the view uses one, otherwise through the model's roles. An empty
 * result means nothing was found, which is also what a view without a model gives.
 */
#include "support/RowTexts.h"

#include "support/PaintedTexts.h"
#include "ui/widgets/PaintedRowDelegate.h"

#include <QAbstractItemView>
#include <QMap>
#include <QPainter>
#include <QSet>
#include <QTableView>
#include <algorithm>

namespace {

const QChar kEllipsis(0x2026);

// Reads the view's protected option set-up through a member pointer named in a subclass.
struct ViewOption : QAbstractItemView {
    // Protected access is allowed only when the member is named through the subclass, yet the
    // pointer's type belongs to QAbstractItemView, so it can be applied to any view. The call is
    // still virtual and reaches the view's own override.
    static void init(const QAbstractItemView& view, QStyleOptionViewItem* option) {
        (view.*(&ViewOption::initViewItemOption))(option);
    }
};

// Why a text drawn shortened in `index` is a fault, or nothing when it may be shortened.
QString shortenedFault(const QString& shown, const QModelIndex& index, const QAbstractItemDelegate& delegate,
                       const QStyleOptionViewItem& option) {
    // The delegate reports what it shortened, and the entry is found by its shown text; if two
    // entries look the same, the first decides. Only the Free kind may be shortened.
    if (const auto* painted = qobject_cast<const PaintedRowDelegate*>(&delegate)) {
        for (const PaintedRowDelegate::Shortened& text : painted->shortenedTexts(option, index)) {
            if (text.shown != shown)
                continue;
            return text.kind == PaintedRowDelegate::TextKind::Free
                       ? QString()
                       : QStringLiteral(" is shortened, though it tells the row apart (whole: \"%1\")")
                             .arg(text.text);
        }
        return QStringLiteral(" is shortened and no tooltip carries it");
    }
    // With any other delegate the model has to vouch for the cell: it must be marked as free text,
    // and its tooltip must contain the whole display text.
    const QString whole = index.data(Qt::DisplayRole).toString();
    if (!index.data(PaintedRowDelegate::FreeTextRole).toBool())
        return QStringLiteral(" is shortened, though it tells the row apart (whole: \"%1\")").arg(whole);
    if (!index.data(Qt::ToolTipRole).toString().contains(whole))
        return QStringLiteral(" is shortened and no tooltip carries it");
    return {};
}

// Paints each cell of the rows in sight through its delegate and hands every text drawn to `take`
// with its place, its room, the cell and the option it was painted with; only `columns` when given.
// A table column past the view's right edge is reported in `lost` instead.
template <typename Take>
void eachDrawnText(const QAbstractItemView& view, const QList<int>& columns, QStringList& lost, Take take) {
    const QAbstractItemModel* model = view.model();
    const QWidget* viewport = view.viewport();
    if (!model || !viewport)
        return;
    const QRect seen = viewport->rect();
    const QString viewName =
        view.objectName().isEmpty() ? QString::fromLatin1(view.metaObject()->className()) : view.objectName();
    // Only direct children of the root index are visited, so nested rows of a tree are not.
    for (int row = 0; row < model->rowCount(view.rootIndex()); ++row) {
        for (int column = 0; column < model->columnCount(view.rootIndex()); ++column) {
            if (!columns.isEmpty() && !columns.contains(column))
                continue;
            const QModelIndex index = model->index(row, column, view.rootIndex());
            const QRect cell = view.visualRect(index);
            // A row partly scrolled out at the top or bottom still counts as in sight.
            if (!cell.isValid() || cell.bottom() < seen.top() || cell.top() > seen.bottom())
                continue;
            // Past a table's right edge a column is lost, or reached only by scrolling sideways. A
            // list's rows are as wide as the list and draw within it.
            if (cell.right() > seen.right() + 1 && qobject_cast<const QTableView*>(&view)) {
                // In a viewport 300 px wide, seen.right() is 299; a column starting at 250 and 100
                // px wide is reported as 50 px of 100. One starting at 320 would give -20, which
                // qMax turns into 0.
                lost << QStringLiteral("row %1 of %2: column %3 runs past the list's edge (%4 px of %5)")
                            .arg(row)
                            .arg(viewName)
                            .arg(column)
                            .arg(qMax(0, seen.right() - cell.left() + 1))
                            .arg(cell.width());
                continue;
            }
            QAbstractItemDelegate* delegate = view.itemDelegateForIndex(index);
            if (!delegate)
                continue;
            QStyleOptionViewItem option;
            ViewOption::init(view, &option);
            // The view's set-up does not know which cell is meant, so the rectangle has to be put
            // in before painting.
            option.rect = cell;
            const QList<PaintedText> texts = recordTexts(*viewport, [&](QPainter& painter) {
                // A delegate that sets no font of its own then draws, and is measured, in the
                // view's font.
                painter.setFont(option.font);
                delegate->paint(&painter, option, index);
            });
            for (const PaintedText& drawn : texts) {
                // An empty clip means the delegate set none, so the whole cell is the room;
                // otherwise only the part of the cell inside the clip is.
                const QRectF room =
                    drawn.clip.isEmpty() ? QRectF(cell) : QRectF(cell).intersected(drawn.clip);
                // The name and the text go in with one arg call, so a "%2" or "%3" inside a drawn
                // text is not taken for a placeholder.
                const QString where =
                    QStringLiteral("row %1 of %2: \"%3\"").arg(row).arg(viewName, drawn.text);
                take(where, drawn, room, index, *delegate, option);
            }
        }
    }
}

// The text a row meant to show where it drew `shown`: the whole of a shortened text.
QString wholeText(const QString& shown, const QModelIndex& index, const QAbstractItemDelegate& delegate,
                  const QStyleOptionViewItem& option) {
    // A text without "…" was drawn whole. A shortened one that the delegate does not list falls
    // back to the cell's display text.
    if (!shown.contains(kEllipsis))
        return shown;
    if (const auto* painted = qobject_cast<const PaintedRowDelegate*>(&delegate)) {
        for (const PaintedRowDelegate::Shortened& text : painted->shortenedTexts(option, index)) {
            if (text.shown == shown)
                return text.text;
        }
    }
    return index.data(Qt::DisplayRole).toString();
}

// One pixel of slack absorbs rounding: in a room from 0 to 100, a text ending at 100.8 passes and
// one ending at 101.5 runs out.
bool runsOut(const PaintedText& drawn, const QRectF& room) {
    return drawn.span.left() < room.left() - 1 || drawn.span.right() > room.right() + 1;
}

} // namespace

QStringList cutRowTexts(const QAbstractItemView& view) {
    QStringList cut;
    // `cut` is also the list for lost columns, so these appear among the faults in the order of
    // the walk.
    eachDrawnText(
        view, {}, cut,
        [&cut](const QString& where, const PaintedText& drawn, const QRectF& room, const QModelIndex& index,
               const QAbstractItemDelegate& delegate, const QStyleOptionViewItem& option) {
            // The first test that hits decides, so each drawn text yields at most one message.
            if (runsOut(drawn, room)) {
                cut << where + QStringLiteral(" runs out of its room");
            } else if (drawn.span.top() < room.top() - 1 || drawn.span.bottom() > room.bottom() + 1) {
                cut << where + QStringLiteral(" is clipped in height (%1 px of %2)")
                                   .arg(qRound(room.height()))
                                   .arg(qRound(drawn.span.height()));
            } else if (drawn.text.endsWith(kEllipsis)) {
                const QString fault = shortenedFault(drawn.text, index, delegate, option);
                if (!fault.isEmpty())
                    cut << where + fault;
            }
        });
    return cut;
}

QStringList shortenedRowTexts(const QAbstractItemView& view, const QList<int>& columns) {
    QStringList shortened;
    eachDrawnText(view, columns, shortened,
                  [&shortened](const QString& where, const PaintedText& drawn, const QRectF& room,
                               const QModelIndex&, const QAbstractItemDelegate&,
                               const QStyleOptionViewItem&) {
                      if (drawn.text.contains(kEllipsis) || runsOut(drawn, room))
                          shortened << where;
                  });
    return shortened;
}

QStringList indistinctRows(const QAbstractItemView& view) {
    // Keyed by row, so rows come out in ascending order, each with its texts in the order they
    // were painted. A row that painted no text has no entry.
    QMap<int, QStringList> shownByRow;
    QMap<int, QStringList> wholeByRow;
    QStringList lost;
    // `lost` is filled but not reported here; a column past the edge simply takes no part in the
    // comparison.
    eachDrawnText(view, {}, lost,
                  [&](const QString&, const PaintedText& drawn, const QRectF&, const QModelIndex& index,
                      const QAbstractItemDelegate& delegate, const QStyleOptionViewItem& option) {
                      shownByRow[index.row()] << drawn.text;
                      wholeByRow[index.row()] << wholeText(drawn.text, index, delegate, option);
                  });
    QStringList alike;
    QSet<int> reported;
    for (auto first = shownByRow.cbegin(); first != shownByRow.cend(); ++first) {
        const bool shortened = std::any_of(first->cbegin(), first->cend(),
                                           [](const QString& text) { return text.contains(kEllipsis); });
        if (!shortened || reported.contains(first.key()))
            continue;
        QList<int> rows{first.key()};
        // Starting after `first` is enough, as earlier rows have been compared already. Rows 3 and
        // 7 both showing "Cedar Gr…" for "Cedar Grammar" and "Cedar Green" are grouped; two rows
        // that both mean "Cedar Grammar" are true duplicates and are not.
        for (auto other = std::next(first); other != shownByRow.cend(); ++other) {
            if (other.value() == first.value() &&
                wholeByRow.value(other.key()) != wholeByRow.value(first.key()))
                rows << other.key();
        }
        if (rows.size() < 2)
            continue;
        QStringList numbers;
        for (int row : rows) {
            // Keeps a row already named in one group from opening another.
            reported.insert(row);
            numbers << QString::number(row);
        }
        const QString viewName = view.objectName().isEmpty()
                                     ? QString::fromLatin1(view.metaObject()->className())
                                     : view.objectName();
        alike << QStringLiteral("rows %1 of %2 all read \"%3\"")
                     .arg(numbers.join(QStringLiteral(", ")), viewName, first->join(QStringLiteral(" | ")));
    }
    return alike;
}
