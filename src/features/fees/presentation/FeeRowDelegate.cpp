#include "features/fees/presentation/FeeRowDelegate.h"

#include "features/fees/presentation/FeeRowContent.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ReadableInk.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kFeeRowPadding = 14;
constexpr int kFeeBadge = 36;
constexpr int kFeeButtonHeight = 28;
constexpr int kFeeButtonGap = 8;
constexpr int kFiguresGap = 12;
constexpr int kButtonIcon = 14;
const QColor kPrimary(0x0F, 0x62, 0xFE);

QFont pixelFont(const QFont& base, int pixels, bool bold) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

FeeRowContent contentOf(const QModelIndex& index) {
    return index.data(kFeeRowContentRole).value<FeeRowContent>();
}

int buttonWidth(const FeeRowContent::Button& button, const QFont& font) {
    const QFontMetrics metrics(pixelFont(font, 12, true));
    return metrics.horizontalAdvance(button.text) + 24 + (button.icon.isEmpty() ? 0 : kButtonIcon + 6);
}

// The buttons' rectangles, right to left from the row's right edge.
QList<QRect> buttonRects(const QRect& rowRect, const FeeRowContent& content, const QFont& font) {
    QList<QRect> rects(content.buttons.size());
    int right = rowRect.right() - kFeeRowPadding;
    const int top = rowRect.top() + (rowRect.height() - kFeeButtonHeight) / 2;
    for (qsizetype i = content.buttons.size() - 1; i >= 0; --i) {
        const int width = buttonWidth(content.buttons.at(i), font);
        rects[i] = QRect(right - width + 1, top, width, kFeeButtonHeight);
        right -= width + kFeeButtonGap;
    }
    return rects;
}

} // namespace

QSize FeeRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kRowHeight};
}

QRect FeeRowDelegate::buttonRect(const QRect& rowRect, const QModelIndex& index, const QString& id,
                                 const QFont& font) const {
    const FeeRowContent content = contentOf(index);
    const QList<QRect> rects = buttonRects(rowRect, content, font);
    for (qsizetype i = 0; i < content.buttons.size(); ++i) {
        if (content.buttons.at(i).id == id)
            return rects.at(i);
    }
    return {};
}

bool FeeRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) {
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const FeeRowContent content = contentOf(index);
            const QList<QRect> rects = buttonRects(option.rect, content, option.font);
            for (qsizetype i = 0; i < rects.size(); ++i) {
                if (rects.at(i).contains(mouse->position().toPoint())) {
                    emit buttonClicked(index.row(), content.buttons.at(i).id);
                    return true;
                }
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

void FeeRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    const FeeRowContent content = contentOf(index);
    const QPalette& palette = option.palette;
    const QColor muted = palette.color(QPalette::PlaceholderText);
    const QColor ground = palette.color(QPalette::Base);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & (QStyle::State_MouseOver | QStyle::State_Selected))
        painter->fillRect(option.rect, palette.color(QPalette::AlternateBase));
    const QRect inner = option.rect.adjusted(kFeeRowPadding, 0, -kFeeRowPadding, 0);

    const QRect badge(inner.left(), option.rect.top() + (option.rect.height() - kFeeBadge) / 2, kFeeBadge,
                      kFeeBadge);

    // Buttons at the right end, then the figures' column left of them.
    const QList<QRect> rects = buttonRects(option.rect, content, option.font);
    int trailingLeft = inner.right();
    for (qsizetype i = 0; i < rects.size(); ++i) {
        const FeeRowContent::Button& button = content.buttons.at(i);
        const QRect rect = rects.at(i);
        trailingLeft = std::min(trailingLeft, rect.left());
        painter->setBrush(button.filled ? kPrimary : Qt::transparent);
        painter->setPen(button.filled ? QPen(kPrimary) : QPen(palette.color(QPalette::Mid)));
        painter->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        const QColor ink = button.filled ? QColor(Qt::white) : readableink::on(kPrimary, ground);
        QRect label = rect;
        if (!button.icon.isEmpty()) {
            const QFontMetrics textMetrics(pixelFont(option.font, 12, true));
            const int inner = kButtonIcon + 6 + textMetrics.horizontalAdvance(button.text);
            const QRect icon(rect.left() + (rect.width() - inner) / 2, rect.top(), kButtonIcon,
                             rect.height());
            painter->setFont(AppIcons::iconFont(button.icon, kButtonIcon));
            painter->setPen(ink);
            painter->drawText(icon, Qt::AlignCenter, AppIcons::glyph(button.icon));
            label.setLeft(icon.right() + 6);
            label.setWidth(textMetrics.horizontalAdvance(button.text) + 2);
        }
        painter->setFont(pixelFont(option.font, 12, true));
        painter->setPen(ink);
        painter->drawText(label, button.icon.isEmpty() ? Qt::AlignCenter : (Qt::AlignVCenter | Qt::AlignLeft),
                          button.text);
    }
    int figuresWidth = 0;
    int figuresHeight = 0;
    int figuresLineWidth = 0; // the figures side by side on one line
    int figuresLineHeight = 0;
    for (const FeeRowContent::Figure& figure : content.figures) {
        const QFontMetrics metrics(pixelFont(option.font, figure.pixelSize, figure.bold));
        figuresWidth = std::max(figuresWidth, metrics.horizontalAdvance(figure.text));
        figuresHeight += metrics.height();
        figuresLineWidth += metrics.horizontalAdvance(figure.text) + (figuresLineWidth > 0 ? kFiguresGap : 0);
        figuresLineHeight = std::max(figuresLineHeight, metrics.height());
    }
    const int figuresRight = rects.isEmpty() ? inner.right() : trailingLeft - kFiguresGap;
    int left = badge.right() + kFeeRowPadding;
    const QFont titleFont = pixelFont(option.font, 14, true);
    const QFont subtitleFont = pixelFont(option.font, 12, false);
    const QFontMetrics title(titleFont);
    const QFontMetrics subtitle(subtitleFont);
    // The name and the invoice number tell rows apart: where the figures' column leaves them too
    // little room, the figures move onto a line of their own under them, if the row is high enough.
    const int besideFigures = figuresRight - figuresWidth - kFeeRowPadding - left;
    const int textsWidth =
        std::max(title.horizontalAdvance(content.title), subtitle.horizontalAdvance(content.subtitle));
    const int stackedHeight = title.height() + 4 + subtitle.height() + 4 + figuresLineHeight;
    const bool stacked = !content.figures.isEmpty() && textsWidth > besideFigures &&
                         stackedHeight + 8 <= option.rect.height() && figuresLineWidth <= figuresRight - left;
    // The badge only decorates: a name still too long for the line beside it takes its place.
    const bool badgeShown =
        !stacked || textsWidth <= figuresRight - left || textsWidth > figuresRight - inner.left();
    if (!badgeShown)
        left = inner.left();
    const int right = stacked ? figuresRight : figuresRight - figuresWidth - kFeeRowPadding;
    if (badgeShown) {
        // Leading badge: the icon in the accent colour on a 15 % tint of it.
        QColor tint = content.accent;
        tint.setAlphaF(0.15);
        painter->setPen(Qt::NoPen);
        painter->setBrush(tint);
        painter->drawEllipse(badge);
        painter->setFont(AppIcons::iconFont(content.icon, 20));
        painter->setPen(content.accent);
        painter->drawText(badge, Qt::AlignCenter, AppIcons::glyph(content.icon));
    }
    const int linesHeight = stacked ? stackedHeight : title.height() + 4 + subtitle.height();
    int y = option.rect.top() + (option.rect.height() - linesHeight) / 2;
    // Each figure in its own type and colour, at the left of its box or at the right of the column.
    const auto drawFigure = [&](const FeeRowContent::Figure& figure, const QRect& box, Qt::Alignment side) {
        painter->setFont(pixelFont(option.font, figure.pixelSize, figure.bold));
        painter->setPen(figure.color.isValid() ? readableink::on(figure.color, ground) : muted);
        painter->drawText(box, side | Qt::AlignVCenter, figure.text);
    };
    int figureTop = stacked ? y + title.height() + 4 + subtitle.height() + 4
                            : option.rect.top() + (option.rect.height() - figuresHeight) / 2;
    int figureLeft = left;
    for (const FeeRowContent::Figure& figure : content.figures) {
        const QFontMetrics metrics(pixelFont(option.font, figure.pixelSize, figure.bold));
        if (stacked) {
            const int width = metrics.horizontalAdvance(figure.text);
            drawFigure(figure, QRect(figureLeft, figureTop, width, figuresLineHeight), Qt::AlignLeft);
            figureLeft += width + kFiguresGap;
        } else {
            drawFigure(figure, QRect(figuresRight - figuresWidth, figureTop, figuresWidth, metrics.height()),
                       Qt::AlignRight);
            figureTop += metrics.height();
        }
    }

    // Title with its chips, then the subtitle.
    painter->setFont(titleFont);
    painter->setPen(palette.color(QPalette::Text));
    const QString titleText = drawFitted(painter, QRect(left, y, std::max(0, right - left), title.height()),
                                         Qt::AlignLeft | Qt::AlignTop, content.title);
    const QFont chipFont = pixelFont(option.font, 11, true);
    const QFontMetrics chipMetrics(chipFont);
    int x = left + title.horizontalAdvance(titleText) + 10;
    for (const FeeRowContent::Chip& chip : content.chips) {
        const int width = chipMetrics.horizontalAdvance(chip.text) + 16;
        if (x + width > right)
            break;
        const QRect rect(x, y + (title.height() - chipMetrics.height() - 4) / 2, width,
                         chipMetrics.height() + 4);
        QColor fill = chip.color;
        fill.setAlphaF(0.12);
        QColor border = chip.color;
        border.setAlphaF(0.30);
        painter->setBrush(fill);
        painter->setPen(QPen(border, 1));
        painter->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter->setFont(chipFont);
        painter->setPen(readableink::on(chip.color, ground));
        painter->drawText(rect, Qt::AlignCenter, chip.text);
        x += width + 6;
    }
    y += title.height() + 4;
    painter->setFont(subtitleFont);
    painter->setPen(muted);
    drawFitted(painter, QRect(left, y, std::max(0, right - left), subtitle.height()),
               Qt::AlignLeft | Qt::AlignTop, content.subtitle);

    // A divider one pixel high under every row.
    painter->setPen(QPen(palette.color(QPalette::Midlight), 1));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}
