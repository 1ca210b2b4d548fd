/*
 * Draws a notification row from the model's roles and turns mouse events on its painted button
 * into signals. The button is no widget: painting, clicking and the tooltip share toggleRect, so
 * the picture and the active area stay together. The delegate leaves the model unchanged and emits
 * toggleRequested with the row, which the page acts on.
 */
#include "features/notifications/presentation/NotificationRowDelegate.h"

#include "features/notifications/presentation/NotificationListModel.h"
#include "features/notifications/presentation/NotificationTexts.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {
constexpr int kNotificationPadding = 16;
constexpr int kMarker = 40;
constexpr int kToggle = 32;
const QColor kReadGrey(0xFF9E9E9E);

// The glyph call takes no colour of its own, so the colour is handed over through the painter's
// pen.
void drawGlyph(QPainter* painter, const QRect& rect, const QString& name, const QColor& color, int size) {
    painter->setPen(color);
    AppIcons::drawGlyph(*painter, rect, name, size);
}
} // namespace

// For a row at (0, 0) of 480 by 80, right() is 479 and the centre's y is 39, so the button starts
// at x = 479 - 16 - 32 = 431 and y = 39 - 16 = 23.
QRect NotificationRowDelegate::toggleRect(const QRect& rowRect) {
    return {rowRect.right() - kNotificationPadding - kToggle, rowRect.center().y() - kToggle / 2, kToggle,
            kToggle};
}

void NotificationRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const ThemeColors& colors = AppTheme::current();
    const bool isRead = index.data(NotificationListModel::IsReadRole).toBool();
    const QRect row = option.rect;
    // The view uses one painter for its rows; without the save and restore, this row's pen, brush
    // and font would carry over to the next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    const QColor markerColor = isRead ? kReadGrey : NotificationTexts::kPinnedBlue;
    const QRect marker(row.left() + kNotificationPadding, row.center().y() - kMarker / 2, kMarker, kMarker);
    painter->setPen(Qt::NoPen);
    painter->setBrush(AppTheme::withAlpha(markerColor, 38));
    painter->drawEllipse(marker);
    drawGlyph(painter, marker, isRead ? QStringLiteral("drafts") : QStringLiteral("mark_email_unread"),
              markerColor, 20);

    const QRect toggle = toggleRect(row);
    const int textLeft = marker.right() + 12;
    // In a row 480 wide starting at 0, the marker covers 16 to 55, the text starts at 67 and the
    // button at 431, which leaves 431 - 12 - 67 = 352 for the text.
    const int textWidth = toggle.left() - 12 - textLeft;
    QFont titleFont = option.font;
    titleFont.setBold(!isRead);
    painter->setFont(titleFont);
    painter->setPen(colors.text);
    // Measured with the font actually drawn, bold or not, because the message and time lines are
    // placed below this height.
    const QFontMetrics titleMetrics(titleFont);
    const int top = row.top() + 12;
    // Headline and message are free text: in a narrow window they give way to the time.
    drawFreeText(painter, QRect(textLeft, top, textWidth, titleMetrics.height()),
                 Qt::AlignLeft | Qt::AlignVCenter, index.data(NotificationListModel::TitleRole).toString());
    painter->setFont(option.font);
    const QFontMetrics metrics(option.font);
    painter->setPen(colors.textSecondary);
    // With a title 20 high and a message 16 high, the lines start at 12, 34 and 52 from the row's
    // top, and the time ends at 68 of the 80 available.
    const int messageTop = top + titleMetrics.height() + 2;
    drawFreeText(painter, QRect(textLeft, messageTop, textWidth, metrics.height()),
                 Qt::AlignLeft | Qt::AlignVCenter, index.data(NotificationListModel::MessageRole).toString());
    const QString time = index.data(NotificationListModel::TimeRole).toString();
    if (!time.isEmpty()) {
        painter->setPen(colors.textMuted);
        painter->drawText(QRect(textLeft, messageTop + metrics.height() + 2, textWidth, metrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, time);
    }

    drawGlyph(painter, toggle,
              isRead ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"),
              isRead ? colors.success : colors.textMuted, 22);

    painter->setPen(colors.divider);
    painter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());
    painter->restore();
}

// The height depends on neither text nor font, which is what lets the page turn on uniform item
// sizes for this list.
QSize NotificationRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kRowHeight};
}

bool NotificationRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                          const QStyleOptionViewItem& option, const QModelIndex& index) {
    // Only a left release inside the button is consumed here; other events go on to the base
    // class.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            toggleRect(option.rect).contains(mouse->position().toPoint())) {
            emit toggleRequested(index.row());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool NotificationRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                        const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() == QEvent::ToolTip && toggleRect(option.rect).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), index.data(Qt::ToolTipRole).toString(), view);
        return true;
    }
    // The model answers the tooltip role for the whole row, and the base class would show it
    // anywhere on it. Ending here keeps the tip to the button.
    QToolTip::hideText();
    event->ignore();
    return true;
}
