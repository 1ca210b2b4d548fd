/*
 * Gives row-painting delegates shared help with measuring and shortening texts. A measurement made
 * by the caller is declared valid through measured and holds until the model signals a change or
 * another model or font is asked about. Texts that do not fit are elided as they are drawn; for a
 * tooltip the row is painted once more into a throwaway picture, with m_shortened set so that
 * drawFitted records what it cut.
 */
#include "ui/widgets/PaintedRowDelegate.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QPicture>
#include <QToolTip>
#include <QtMath>
#include <algorithm>

PaintedRowDelegate::~PaintedRowDelegate() {
    // The connected lambdas write members of this class, so they are cut off here, while those
    // members still exist.
    for (const QMetaObject::Connection& watch : std::as_const(m_measuredWatch))
        disconnect(watch);
}

bool PaintedRowDelegate::measureHolds(const QAbstractItemModel* model, const QFont& font) const {
    return m_measureHolds && m_measuredModel == model && m_measuredFont == font;
}

void PaintedRowDelegate::measured(const QAbstractItemModel* model, const QFont& font) const {
    // Measuring the same model again keeps its connections, so they do not pile up.
    if (m_measuredModel != model)
        watchMeasured(model);
    m_measuredFont = font;
    m_measureHolds = true;
}

void PaintedRowDelegate::watchMeasured(const QAbstractItemModel* model) const {
    for (const QMetaObject::Connection& watch : std::as_const(m_measuredWatch))
        disconnect(watch);
    m_measuredWatch.clear();
    m_measuredModel = model;
    if (!model)
        return;
    auto* self = const_cast<PaintedRowDelegate*>(this);
    const auto drop = [self] { self->m_measureHolds = false; };
    // The flag is dropped before the signal, so a slot that asks for sizes at once does not meet
    // the old measurement. An attached view answers sizeHintChanged by laying out its items again,
    // so one index is enough.
    const auto textsChanged = [self](const QModelIndex& first) {
        self->m_measureHolds = false;
        if (self->m_relayoutOnTextChange)
            emit self->sizeHintChanged(first);
    };
    m_measuredWatch = {connect(model, &QAbstractItemModel::modelReset, self, drop),
                       connect(model, &QAbstractItemModel::rowsInserted, self, drop),
                       connect(model, &QAbstractItemModel::rowsRemoved, self, drop),
                       connect(model, &QAbstractItemModel::dataChanged, self, textsChanged),
                       connect(model, &QAbstractItemModel::layoutChanged, self, drop)};
}

// Returns with the painter's state still saved; the caller has to restore it after painting the
// row.
void PaintedRowDelegate::beginRow(QPainter* painter, const QStyleOptionViewItem& option,
                                  QStyle::State tinted) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & tinted)
        painter->fillRect(option.rect, option.palette.color(QPalette::AlternateBase));
}

QString PaintedRowDelegate::drawFitted(QPainter* painter, const QRect& rect, int flags, const QString& text,
                                       Qt::TextElideMode mode, TextKind kind) const {
    const QString shown = QFontMetrics(painter->font()).elidedText(text, mode, rect.width());
    painter->drawText(rect, flags, shown);
    // Recorded only while shortenedTexts runs. The rectangle is mapped through the painter's
    // transform, so a row painted with a translated painter still matches the mouse position.
    if (m_shortened && shown != text)
        m_shortened->append({painter->worldTransform().mapRect(rect), text.trimmed(), shown, kind});
    return shown;
}

// Shortens the middle part, `length` characters from `from`, before the text around it. In a width
// of 100 with 40 before and 30 after, the middle gets 30; if it then shows just 24, the rest
// starts at 64 and has 36.
QString PaintedRowDelegate::drawGivingWay(QPainter* painter, const QRect& rect, int flags,
                                          const QString& text, qsizetype from, qsizetype length) const {
    const QFont& font = painter->font();
    if (length <= 0 || wholeWidth(font, text) <= rect.width())
        return drawFitted(painter, rect, flags, text);
    const QString before = text.left(from);
    const QString after = text.mid(from + length);
    const int beforeWidth = wholeWidth(font, before);
    const int room = std::max(0, rect.width() - beforeWidth - wholeWidth(font, after));
    int x = rect.left();
    if (!before.isEmpty())
        drawFitted(painter, QRect(x, rect.top(), beforeWidth, rect.height()), flags, before);
    x += beforeWidth;
    const QString shown =
        drawFreeText(painter, QRect(x, rect.top(), room, rect.height()), flags, text.mid(from, length));
    x += wholeWidth(font, shown);
    if (!after.isEmpty())
        drawFitted(painter, QRect(x, rect.top(), std::max(0, rect.right() + 1 - x), rect.height()), flags,
                   after);
    return before + shown + after;
}

// Rounded up, so that a text given exactly this width is not elided for a fraction of a pixel:
// 40.2 becomes 41.
int PaintedRowDelegate::wholeWidth(const QFont& font, const QString& text) {
    return qCeil(QFontMetricsF(font).horizontalAdvance(text));
}

PaintedRowDelegate::TextKind PaintedRowDelegate::kindOf(const QModelIndex& index) {
    return index.data(FreeTextRole).toBool() ? TextKind::Free : TextKind::Identifying;
}

QList<PaintedRowDelegate::Shortened> PaintedRowDelegate::shortenedTexts(const QStyleOptionViewItem& option,
                                                                        const QModelIndex& index) const {
    // The row is laid out again exactly as it was painted.
    QList<Shortened> shortened;
    QPicture picture;
    QPainter painter(&picture);
    // A painter on a picture does not start with the view's font; without this the texts would be
    // elided at other widths than on screen.
    painter.setFont(option.font);
    m_shortened = &shortened;
    paint(&painter, option, index);
    // The list is local, so the pointer must be cleared before returning, or a later paint would
    // write to a dead list.
    m_shortened = nullptr;
    painter.end();
    return shortened;
}

bool PaintedRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() == QEvent::ToolTip && index.isValid()) {
        for (const Shortened& text : shortenedTexts(option, index)) {
            if (text.rect.contains(event->pos())) {
                // Passing the text's rectangle makes the tooltip vanish once the cursor leaves it.
                // Where no shortened text is hit, the base class handles the event.
                QToolTip::showText(event->globalPos(), text.text, view->viewport(), text.rect);
                return true;
            }
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
