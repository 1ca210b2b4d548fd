/*
 * Paints a fine as a card with two buttons and reports clicks on them. The layout runs from right
 * to left: the buttons have fixed places, the amount block ends beside Pay, and the title and
 * details get the rest. The buttons are only painted, so editorEvent finds them again through
 * payRect and waiveRect, the same functions paint uses. The busy role governs both sides: it greys
 * the buttons and stops their clicks.
 */
#include "features/library/presentation/FineCardDelegate.h"

#include "core/utils/Bracketed.h"
#include "features/library/presentation/CardPainting.h"
#include "features/library/presentation/FineListModel.h"
#include "features/library/presentation/LibraryPalette.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/StatusTone.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {
constexpr int kFineRowHeight = 80;
constexpr int kFineButtonWidth = 72;
constexpr int kFineButtonHeight = 30;
constexpr int kLineGap = 2;

// Buttons are counted from the right edge, Waive at 0 and Pay at 1, each step being 72 for the
// button and 8 for the gap. With card.right() at 400, Waive covers 317 to 388 and Pay 237 to 308.
// The + 1 is there because QRect's right edge is inclusive.
QRect buttonAt(const QRect& rowRect, int fromRight) {
    const QRect card = rowRect.adjusted(cardpainting::kCardMargin, 0, -cardpainting::kCardMargin, 0);
    const int right = card.right() - 12 - fromRight * (kFineButtonWidth + 8);
    return {right - kFineButtonWidth + 1, rowRect.center().y() - kFineButtonHeight / 2, kFineButtonWidth,
            kFineButtonHeight};
}

void drawButton(QPainter* painter, const QRect& rect, const QString& text, bool filled, bool enabled,
                const QFont& font) {
    const ThemeColors& theme = AppTheme::current();
    QPainterPath path;
    // The half-pixel inset puts a one-pixel outline on pixel centres, so it comes out sharp and
    // stays inside the rectangle.
    path.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    if (filled) {
        painter->fillPath(path, enabled ? librarypalette::kGreen : AppTheme::withAlpha(theme.textMuted, 60));
        painter->setPen(Qt::white);
    } else {
        // This pen draws the outline as well as the text, so it must be set before drawPath.
        painter->setPen(enabled ? theme.text : theme.textMuted);
        painter->drawPath(path);
    }
    QFont bold = font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->drawText(rect, Qt::AlignCenter, text);
}
} // namespace

QRect FineCardDelegate::payRect(const QRect& rowRect) {
    return buttonAt(rowRect, 1);
}

QRect FineCardDelegate::waiveRect(const QRect& rowRect) {
    return buttonAt(rowRect, 0);
}

void FineCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const ThemeColors& theme = AppTheme::current();
    const bool busy = index.data(FineListModel::BusyRole).toBool();
    const QColor state = statusTone(index.data(FineListModel::StatusRole).toString()).ink;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const auto [card, icon] =
        cardpainting::drawIconCard(painter, option.rect, QStringLiteral("payments"), state);

    // Every fine listed is outstanding: each can be paid or waived.
    const QRect pay = payRect(option.rect);
    drawButton(painter, pay, QStringLiteral("Pay"), true, !busy, option.font);
    drawButton(painter, waiveRect(option.rect), QStringLiteral("Waive"), false, !busy, option.font);
    const int right = pay.left() - 12;
    QFont bold = option.font;
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    const QFontMetrics metrics(option.font);
    const QString amountText = index.data(FineListModel::AmountRole).toString();
    const QString status = index.data(FineListModel::StatusRole).toString();
    // The amount is never cut: its block is as wide as the amount and status read, and the title
    // and details take what is left.
    const int amountWidth = qMax(wholeWidth(bold, amountText), wholeWidth(option.font, status));
    const int amountTop = card.center().y() - (boldMetrics.height() + kLineGap + metrics.height()) / 2;
    const QRect amount(right - amountWidth, amountTop, amountWidth, boldMetrics.height());
    painter->setFont(bold);
    painter->setPen(theme.text);
    painter->drawText(amount, Qt::AlignRight | Qt::AlignVCenter, amountText);
    painter->setFont(option.font);
    painter->setPen(state);
    painter->drawText(QRect(amount.left(), amount.bottom() + 1 + kLineGap, amountWidth, metrics.height()),
                      Qt::AlignRight | Qt::AlignVCenter, status);

    // A title too long for the card puts the borrower on a line of its own, so the fine's number and
    // the member number show whole before anything of them is cut.
    const int left = icon.right() + 12;
    // With the icon ending at 60 and the amount starting at 300, left is 72 and the width is 300 -
    // 12 - 72 = 216. A bold title 200 wide stays on one line; one of 230 splits into two.
    const int width = amount.left() - 12 - left;
    const QString title = index.data().toString();
    const bool oneLine = wholeWidth(bold, title) <= width;
    const int titleLines = oneLine ? 1 : 2;
    // With line heights of 17 bold and 15 normal, one title line gives 19 + 15 = 34 and two give
    // 38 + 15 = 53. The block stays centred on the card, so its top moves up when the title
    // splits.
    const int blockHeight = titleLines * (boldMetrics.height() + kLineGap) + metrics.height();
    int top = card.center().y() - blockHeight / 2;
    painter->setFont(bold);
    painter->setPen(theme.text);
    const QRect firstLine(left, top, width, boldMetrics.height());
    if (oneLine) {
        drawFitted(painter, firstLine, Qt::AlignLeft | Qt::AlignVCenter, title);
    } else {
        drawFitted(painter, firstLine, Qt::AlignLeft | Qt::AlignVCenter,
                   index.data(FineListModel::FineNumberRole).toString());
        drawBorrower(painter, firstLine.translated(0, boldMetrics.height() + kLineGap),
                     index.data(FineListModel::MemberNameRole).toString(),
                     index.data(FineListModel::MemberNumberRole).toString());
    }
    top += titleLines * (boldMetrics.height() + kLineGap);
    painter->setFont(option.font);
    painter->setPen(theme.textMuted);
    // The reason at the end of this line is free text and gives way; the fine and member numbers
    // above it tell the fine apart.
    drawFreeText(painter, QRect(left, top, width, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                 index.data(FineListModel::DetailRole).toString());
    painter->restore();
}

// The borrower's name gives way before the member number, which stays whole:
// "Muhammad Abdullah Re… (MEM-003)".
void FineCardDelegate::drawBorrower(QPainter* painter, const QRect& rect, const QString& name,
                                    const QString& memberNumber) const {
    // Only the first name.size() characters may be shortened, so the text has to begin with the
    // name. Without a name that range is empty, and "Member MEM-003" has no part to give up.
    const QString borrower =
        name.isEmpty() ? QStringLiteral("Member ") + memberNumber : bracketed(name, memberNumber);
    drawGivingWay(painter, rect, Qt::AlignLeft | Qt::AlignVCenter, borrower, 0, name.size());
}

QSize FineCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The row keeps this height whether the title takes one line or two.
    return {option.rect.width(), kFineRowHeight};
}

bool FineCardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    // A busy fine skips both tests, so a click on its greyed buttons emits neither signal. The
    // rectangles come from option.rect, which has to be the one the row was painted in for the
    // click to match the picture.
    if (event->type() == QEvent::MouseButtonRelease && !index.data(FineListModel::BusyRole).toBool()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint point = mouse->position().toPoint();
        if (mouse->button() == Qt::LeftButton && payRect(option.rect).contains(point)) {
            emit payClicked(index.row());
            return true;
        }
        if (mouse->button() == Qt::LeftButton && waiveRect(option.rect).contains(point)) {
            emit waiveClicked(index.row());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
