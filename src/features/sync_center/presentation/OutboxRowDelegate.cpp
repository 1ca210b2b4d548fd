/*
 * Paints an outbox row as a round status badge, a title with its tag, a request line, an optional
 * note and the time at the right, all read through the model's roles. sizeHint and paint use the
 * same font factors and gaps, and paint calls sizeHint to place the text, so a line added or
 * resized in one must be changed in the other. Widths are settled from the outside in: badge and
 * time first, then the tag, and the title gets what is left.
 */
#include "features/sync_center/presentation/OutboxRowDelegate.h"

#include "features/sync_center/presentation/OutboxQueueModel.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ReadableInk.h"
#include "ui/theme/StatusTone.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kOutboxPadding = 14;
constexpr int kOutboxBadge = 36;
constexpr int kOutboxLineGap = 3;

// Needs a font sized in points: pointSizeF() gives -1 for one sized in pixels.
QFont withSize(QFont font, qreal factor, bool bold = false) {
    font.setPointSizeF(font.pointSizeF() * factor);
    font.setBold(bold);
    return font;
}
} // namespace

QSize OutboxRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QFontMetrics title(withSize(option.font, 1.0, true));
    const QFontMetrics small(withSize(option.font, 0.9));
    int height = title.height() + kOutboxLineGap + small.height();
    if (!index.data(OutboxQueueModel::ErrorRole).toString().isEmpty())
        height += kOutboxLineGap + small.height();
    // With a title line of 18 and a small line of 15, the text is 18 + 3 + 15 = 36 and the row 36
    // + 28 = 64 high; a note adds 18, which makes 82. Shorter text still gets the badge's 36.
    return {option.rect.width(), std::max(height, kOutboxBadge) + 2 * kOutboxPadding};
}

void OutboxRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    // Paired with restore() at the end, so this row's pen, brush, font and render hint do not
    // carry over to what the painter draws next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPalette& palette = option.palette;
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, palette.color(QPalette::AlternateBase));

    const StatusTone tone =
        statusTone(static_cast<StatusMeaning>(index.data(OutboxQueueModel::StatusMeaningRole).toInt()));
    const QRect content =
        option.rect.adjusted(kOutboxPadding, kOutboxPadding, -kOutboxPadding, -kOutboxPadding);

    // Badge: the status icon in the status tone's ink on its ground.
    const QRect badge(content.left(), content.top() + (content.height() - kOutboxBadge) / 2, kOutboxBadge,
                      kOutboxBadge);
    painter->setPen(Qt::NoPen);
    painter->setBrush(tone.ground);
    painter->drawEllipse(badge);
    const QString icon = index.data(OutboxQueueModel::IconRole).toString();
    painter->setPen(tone.ink);
    AppIcons::drawGlyph(*painter, badge, icon, 20);

    // Trailing time.
    const QFont smallFont = withSize(option.font, 0.9);
    const QFontMetrics small(smallFont);
    const QString createdAt = index.data(OutboxQueueModel::CreatedAtRole).toString();
    const int timeWidth = small.horizontalAdvance(createdAt);
    painter->setFont(smallFont);
    painter->setPen(palette.color(QPalette::PlaceholderText));
    painter->drawText(QRect(content.right() - timeWidth, content.top(), timeWidth, content.height()),
                      Qt::AlignVCenter | Qt::AlignRight, createdAt);

    // In a row starting at x = 0 the badge covers 14 to 49, so the text starts at 63.
    const int left = badge.right() + kOutboxPadding;
    const int right = content.right() - timeWidth - kOutboxPadding;
    // The hint includes the padding that content has already lost, so it is added back. A row at
    // its hinted height of 82 gives (54 - 82 + 28) / 2 = 0; stretched to 102, its text moves down
    // by 10.
    int y = content.top() + (content.height() - sizeHint(option, index).height() + 2 * kOutboxPadding) / 2;

    // Title and status tag.
    const QFont titleFont = withSize(option.font, 1.0, true);
    const QFontMetrics title(titleFont);
    const QString tag = index.data(OutboxQueueModel::TagRole).toString();
    const QFont tagFont = withSize(option.font, 0.75, true);
    const QFontMetrics tagMetrics(tagFont);
    const int tagWidth = tagMetrics.horizontalAdvance(tag) + 12;
    painter->setFont(titleFont);
    painter->setPen(palette.color(QPalette::Text));
    // The tag's width and an 8 pixel gap are taken off first, which leaves the tag room before the
    // time; max() keeps the width from going negative in a narrow row. The returned text is
    // measured below to put the tag right behind the title.
    const QString titleText =
        drawFitted(painter, QRect(left, y, std::max(0, right - left - tagWidth - 8), title.height()),
                   Qt::AlignLeft | Qt::AlignTop, index.data(Qt::DisplayRole).toString(), Qt::ElideRight);
    const QRect tagRect(left + title.horizontalAdvance(titleText) + 8,
                        y + (title.height() - tagMetrics.height() - 4) / 2, tagWidth,
                        tagMetrics.height() + 4);
    painter->setPen(Qt::NoPen);
    painter->setBrush(tone.ground);
    painter->drawRoundedRect(tagRect, 4, 4);
    painter->setFont(tagFont);
    painter->setPen(tone.ink);
    painter->drawText(tagRect, Qt::AlignCenter, tag);
    y += title.height() + kOutboxLineGap;

    // Entity line, then the error line.
    painter->setFont(smallFont);
    painter->setPen(palette.color(QPalette::PlaceholderText));
    drawFitted(painter, QRect(left, y, right - left, small.height()), Qt::AlignLeft | Qt::AlignTop,
               index.data(OutboxQueueModel::SubtitleRole).toString());
    const QString error = index.data(OutboxQueueModel::ErrorRole).toString();
    if (!error.isEmpty()) {
        y += small.height() + kOutboxLineGap;
        painter->setPen(index.data(OutboxQueueModel::NoteIsErrorRole).toBool()
                            ? readableink::onCard(AppTheme::current().error)
                            : palette.color(QPalette::Text));
        drawFreeText(painter, QRect(left, y, right - left, small.height()), Qt::AlignLeft | Qt::AlignTop,
                     error);
    }

    // Thin divider under every row.
    painter->setPen(QPen(palette.color(QPalette::Mid), 0.5));
    // Drawn along option.rect and not content, so the line runs past the padding to both edges.
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}
