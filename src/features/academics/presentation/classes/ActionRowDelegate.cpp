/*
 * Lays out, hit-tests and sizes rows that end in two buttons, while subclasses paint the content
 * and supply the first button's width and the tooltips. Painting, clicks and tooltips share
 * actionRect, so a button reacts exactly where it is drawn. A subclass's paint starts with
 * paintFrame and places its texts by the Frame it returns.
 */
#include "features/academics/presentation/classes/ActionRowDelegate.h"

#include "features/academics/presentation/classes/RowPainting.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

ActionRowDelegate::ActionRowDelegate(Shape shape, QObject* parent)
    : PaintedRowDelegate(parent)
    , m_shape(shape) {}

QRect ActionRowDelegate::actionRect(const QRect& rowRect, const QFont& font, const QModelIndex& index,
                                    Action action) const {
    const int middle = rowRect.center().y();
    // QRect::right() is the last pixel inside, hence the + 1. Were the padding 16 and the button
    // 32, a row ending at pixel 399 would give a left edge of 352: the button covers 352 to 383
    // and 16 pixels stay free.
    const QRect last(rowRect.right() - rowpainting::kPadding - rowpainting::kIconButton + 1,
                     middle - rowpainting::kIconButton / 2, rowpainting::kIconButton,
                     rowpainting::kIconButton);
    if (action == LastAction)
        return last;
    const int width = firstActionWidth(font, index);
    // Placed leftwards from the last button, so a wider first button grows towards the text and
    // the gap stays the same.
    return {last.left() - m_shape.actionGap - width, last.top(), width, rowpainting::kIconButton};
}

ActionRowDelegate::Action ActionRowDelegate::actionAt(const QRect& rowRect, const QFont& font,
                                                      const QModelIndex& index, const QPoint& point) const {
    // With no actions offered nothing is hit, which turns off clicks and button tooltips together.
    if (!m_offers)
        return NoAction;
    for (const Action action : {FirstAction, LastAction}) {
        if (actionRect(rowRect, font, index, action).contains(point))
            return action;
    }
    return NoAction;
}

bool ActionRowDelegate::isBusy(const QModelIndex& index) const {
    // A model that returns nothing for the role counts as not busy, as an invalid QVariant
    // converts to false.
    return index.data(m_shape.busyRole).toBool();
}

QSize ActionRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int text = QFontMetrics(rowpainting::scaled(option.font, 1.0, true)).height() + m_shape.lineGap +
                     QFontMetrics(rowpainting::scaled(option.font, 0.88)).height();
    // The tallest of the two text lines, the badge and a button sets the height, with padding
    // above and below.
    return {option.rect.width(),
            std::max({text, m_shape.badge, rowpainting::kIconButton}) + 2 * rowpainting::kPadding};
}

ActionRowDelegate::Frame ActionRowDelegate::paintFrame(QPainter* painter,
                                                       const QStyleOptionViewItem& option) const {
    // The hint stays set on return, so the caller has to save and restore the painter.
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, option.palette.color(QPalette::AlternateBase));
    Frame frame;
    frame.content = option.rect.adjusted(rowpainting::kPadding, 0, -rowpainting::kPadding, 0);
    frame.badge = QRect(frame.content.left(), frame.content.center().y() - m_shape.badge / 2, m_shape.badge,
                        m_shape.badge);
    frame.textLeft = frame.badge.right() + 1 + rowpainting::kGap;
    frame.titleFont = rowpainting::scaled(option.font, 1.0, true);
    frame.smallFont = rowpainting::scaled(option.font, 0.88);
    const int titleHeight = QFontMetrics(frame.titleFont).height();
    frame.top = frame.content.center().y() -
                (titleHeight + m_shape.lineGap + QFontMetrics(frame.smallFont).height()) / 2;
    frame.secondTop = frame.top + titleHeight + m_shape.lineGap;
    return frame;
}

bool ActionRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    // Buttons act on release; other events, the press included, go to the base class.
    if (event->type() != QEvent::MouseButtonRelease)
        return PaintedRowDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // A busy row emits nothing, which keeps a second click from starting the same write again.
    if (mouse->button() != Qt::LeftButton || isBusy(index))
        return false;
    const Action action = actionAt(option.rect, option.font, index, mouse->position().toPoint());
    if (action == NoAction)
        return false;
    emit actionClicked(index.row(), action);
    return true;
}

bool ActionRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                  const QStyleOptionViewItem& option, const QModelIndex& index) {
    // Busy is not asked here, so a faded button still explains itself.
    const Action action = actionAt(option.rect, option.font, index, event->pos());
    const QString tip = action == NoAction ? QString() : actionToolTip(index, action);
    if (event->type() != QEvent::ToolTip || tip.isEmpty())
        return PaintedRowDelegate::helpEvent(event, view, option, index);
    QToolTip::showText(event->globalPos(), tip, view);
    return true;
}
