/*
 * Measures and draws one announcement card for an item view. sizeHint adds up the chip line,
 * title, message and issuer line, and paint walks down the same stack with the same fonts and
 * gaps, so a change to one needs the matching change in the other. The texts come from the model's
 * roles, the colours from the current theme and the priority.
 */
#include "features/notifications/presentation/AnnouncementCardDelegate.h"

#include "features/notifications/presentation/AnnouncementListModel.h"
#include "features/notifications/presentation/NotificationTexts.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ReadableInk.h"

#include <QAbstractItemView>
#include <QPainter>

namespace {
constexpr int kCardPadding = 16;
constexpr int kChipLine = 24;
constexpr int kCardLineGap = 8;

// The viewport's width is preferred because the option's rectangle need not be filled in when a
// view asks for a size. The cast is unchecked: a widget named by the option must be a
// QAbstractItemView.
int messageWidth(const QStyleOptionViewItem& option) {
    const int width = option.widget
                          ? static_cast<const QAbstractItemView*>(option.widget)->viewport()->width()
                          : option.rect.width();
    // A viewport of 400 px leaves 400 - 32 = 368 px for text; the floor of 40 keeps the width
    // positive in a very narrow view.
    return std::max(40, width - 2 * kCardPadding);
}

// Shared by sizeHint and paint, so the title is measured in the font it is drawn in.
QFont titleFontOf(const QFont& font) {
    QFont title = font;
    title.setBold(true);
    title.setPointSizeF(font.pointSizeF() + 1);
    return title;
}

// The height of 100000 is only room to grow: boundingRect wraps at the width and reports the
// height the text takes.
int messageHeight(const QFont& font, const QString& message, int width) {
    return QFontMetrics(font).boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, message).height();
}
} // namespace

QSize AnnouncementCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int width = messageWidth(option);
    const QFontMetrics metrics(option.font);
    // With a title line of 18 px, a message of 32 and an issuer line of 16, this is 16 + 24 + 8 +
    // 18 + 4 + 32 + 8 + 16 + 16 = 142; the gap below makes the row 154.
    const int height =
        kCardPadding + kChipLine + kCardLineGap + QFontMetrics(titleFontOf(option.font)).height() + 4 +
        messageHeight(option.font, index.data(AnnouncementListModel::MessageRole).toString(), width) +
        kCardLineGap + metrics.height() + kCardPadding;
    return {width + 2 * kCardPadding, height + kGap};
}

void AnnouncementCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const ThemeColors& colors = AppTheme::current();
    const bool pinned = index.data(AnnouncementListModel::PinnedRole).toBool();
    const QString priority = index.data(AnnouncementListModel::PriorityRole).toString();
    const QColor accent = NotificationTexts::priorityColor(priority);
    // The gap between cards is the unpainted bottom of each row. The extra pixel on each side
    // leaves room for the border, whose pen straddles the rectangle's edge: a row 154 px high gets
    // a card of 140.
    const QRect card = option.rect.adjusted(1, 1, -1, -kGap - 1);
    // Paired with the restore at the end, so that pen, brush, font and render hint do not leak
    // into whatever the view paints next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    painter->setBrush(colors.card);
    painter->setPen(pinned ? QPen(NotificationTexts::kPinnedBlue, 1.5) : QPen(colors.divider, 1));
    painter->drawRoundedRect(QRectF(card), 12, 12);

    const QRect inner = card.adjusted(kCardPadding, kCardPadding, -kCardPadding, -kCardPadding);
    QFont chipFont = option.font;
    chipFont.setBold(true);
    chipFont.setPointSizeF(option.font.pointSizeF() - 1);
    const QFontMetrics chipMetrics(chipFont);
    // The chip grows with its word: the advance in the bold chip font plus 8 px on either side.
    const QRect chip(inner.left(), inner.top(), chipMetrics.horizontalAdvance(priority) + 16, kChipLine);
    const QColor chipGround = AppTheme::withAlpha(accent, 26);
    painter->setBrush(chipGround);
    painter->setPen(QPen(AppTheme::withAlpha(accent, 77), 1));
    painter->drawRoundedRect(QRectF(chip), 6, 6);
    painter->setFont(chipFont);
    // The word stands on its own tint, a shade darker (lighter in the dark theme) than the card.
    painter->setPen(readableink::on(accent, readableink::over(chipGround, colors.card)));
    painter->drawText(chip, Qt::AlignCenter, priority);

    int x = chip.right() + 12;
    if (pinned) {
        const QRect pin(x, inner.top(), 18, kChipLine);
        painter->setPen(readableink::onCard(NotificationTexts::kPinnedBlue));
        AppIcons::drawGlyph(*painter, pin, QStringLiteral("push_pin"), 16);
        // Set again after the glyph, so the label does not depend on the font drawGlyph leaves
        // behind.
        painter->setFont(chipFont);
        painter->drawText(QRect(pin.right() + 4, inner.top(), inner.width(), kChipLine),
                          Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Pinned Announcement"));
    }
    painter->setFont(option.font);
    painter->setPen(colors.textMuted);
    // The rectangle spans the whole inner width and the text is aligned right, so the date ends at
    // the card's padding whatever stands on the left.
    painter->drawText(QRect(inner.left(), inner.top(), inner.width(), kChipLine),
                      Qt::AlignRight | Qt::AlignVCenter,
                      index.data(AnnouncementListModel::DateRole).toString());

    const QFont titleFont = titleFontOf(option.font);
    const QFontMetrics titleMetrics(titleFont);
    int y = inner.top() + kChipLine + kCardLineGap;
    painter->setFont(titleFont);
    painter->setPen(colors.text);
    drawFreeText(painter, QRect(inner.left(), y, inner.width(), titleMetrics.height()),
                 Qt::AlignLeft | Qt::AlignVCenter, index.data(AnnouncementListModel::TitleRole).toString());
    y += titleMetrics.height() + 4;
    const QString message = index.data(AnnouncementListModel::MessageRole).toString();
    // Measured at the width used for drawing, so the issuer line below starts under the message as
    // it wraps in this card.
    const int height = messageHeight(option.font, message, inner.width());
    painter->setFont(option.font);
    painter->setPen(colors.textSecondary);
    painter->drawText(QRect(inner.left(), y, inner.width(), height), Qt::TextWordWrap, message);
    y += height + kCardLineGap;

    const QFontMetrics metrics(option.font);
    const QRect person(inner.left(), y, 18, metrics.height());
    painter->setPen(colors.textMuted);
    AppIcons::drawGlyph(*painter, person, QStringLiteral("person"), 16);
    painter->setFont(option.font);
    // The 22 is the icon's 18 px plus 4 px of space.
    painter->drawText(QRect(person.right() + 4, y, inner.width() - 22, metrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(AnnouncementListModel::IssuedByRole).toString());
    painter->restore();
}
