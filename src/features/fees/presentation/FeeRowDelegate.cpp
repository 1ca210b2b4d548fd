/*
 * Lays out, paints and takes clicks for the rows of a fees list. listNeeds measures what the
 * list's rows need at most and keeps the result, layoutFor turns those needs and a row's rectangle
 * into shared edges, and buttonRects places one row's buttons from them. paint, editorEvent and
 * buttonRect go through these same three steps, so a click is tested against the rectangles that
 * were painted. Measuring and drawing have to use the same font sizes, gaps and paddings: a change
 * to one without the other cuts texts or shifts the columns.
 */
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
// Used twice: between the figures and the buttons' column, and between neighbouring figures once
// they share one line.
constexpr int kFiguresGap = 12;
constexpr int kButtonIcon = 14;
const QColor kPrimary(0x0F, 0x62, 0xFE);

QFont pixelFont(const QFont& base, int pixels, bool bold) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Returned by value, so callers hold their own copy. An index whose role holds no FeeRowContent
// gives a default one: no texts, figures or buttons.
FeeRowContent contentOf(const QModelIndex& index) {
    return index.data(kFeeRowContentRole).value<FeeRowContent>();
}

// 12 pixels of padding on each side of the label, plus the icon and its 6 pixel gap if there is
// one. A 60 pixel text with an icon takes 60 + 24 + 14 + 6 = 104.
int buttonWidth(const FeeRowContent::Button& button, const QFont& font) {
    const QFontMetrics metrics(pixelFont(font, 12, true));
    return metrics.horizontalAdvance(button.text) + 24 + (button.icon.isEmpty() ? 0 : kButtonIcon + 6);
}

// A button is never narrower than its padding, so a width above 0 means one came before and a gap
// is due: 80 and 100 give 188. No buttons give 0, which layoutFor takes as no buttons' column.
int buttonsWidth(const QList<FeeRowContent::Button>& buttons, const QFont& font) {
    int width = 0;
    for (const FeeRowContent::Button& button : buttons)
        width += buttonWidth(button, font) + (width > 0 ? kFeeButtonGap : 0);
    return width;
}

// kChipGap parts the title from its first chip, kChipSpacing one chip from the next. titleWidth
// counts the larger gap before later chips too, so a titled row's need comes out 4 pixels wider
// for each chip after the first.
constexpr int kChipGap = 10;
constexpr int kChipSpacing = 6;
constexpr int kFeeLineFlags = Qt::AlignLeft | Qt::AlignTop;

// Paint centres the text in this width, leaving 8 pixels on each side.
int chipWidth(const FeeRowContent::Chip& chip, const QFontMetrics& metrics) {
    return metrics.horizontalAdvance(chip.text) + 16;
}

// The title with its chips after it.
int titleWidth(const FeeRowContent& content, const QFont& font) {
    int width = PaintedRowDelegate::wholeWidth(pixelFont(font, 14, true), content.title);
    const QFontMetrics chips(pixelFont(font, 11, true));
    for (const FeeRowContent::Chip& chip : content.chips)
        width += (width > 0 ? kChipGap : 0) + chipWidth(chip, chips);
    return width;
}

} // namespace

QSize FeeRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kRowHeight};
}

// Maxima over the list rather than one row's sizes, so that columns line up from row to row. The
// reference points into m_needs and its contents change with the next measuring. Without a model
// the needs keep their defaults.
const FeeRowDelegate::Needs& FeeRowDelegate::listNeeds(const QStyleOptionViewItem& option,
                                                       const QAbstractItemModel* model) const {
    if (m_needs && measureHolds(model, option.font))
        return *m_needs;
    Needs needs;
    QList<int> rows;
    // The model may implement FeeRowSource beside QAbstractItemModel, which only a dynamic cast
    // can find out. A model that doesn't has all its rows measured below, buttons included.
    const auto* source = dynamic_cast<const FeeRowSource*>(model);
    if (source) {
        rows = source->widestRows();
        // Room for each button a row may carry, not just those of the widest rows, because a row
        // with short texts can have the most buttons.
        needs.buttons = buttonsWidth(source->listButtons(), option.font);
    } else if (model) {
        for (int row = 0; row < model->rowCount(); ++row)
            rows.append(row);
    }
    const QFontMetrics subtitle(pixelFont(option.font, 12, false));
    for (const int row : std::as_const(rows)) {
        const FeeRowContent content = contentOf(model->index(row, 0));
        needs.texts = std::max({needs.texts, titleWidth(content, option.font),
                                wholeWidth(pixelFont(option.font, 12, false), content.subtitle)});
        // The figures laid side by side, as the stacked layout needs them, while needs.figures
        // keeps the widest single one for the column. Figures of 70 and 50 pixels give a line of
        // 132 and a column of 70.
        int line = 0;
        for (const FeeRowContent::Figure& figure : content.figures) {
            const QFont font = pixelFont(option.font, figure.pixelSize, figure.bold);
            const int width = wholeWidth(font, figure.text);
            needs.figures = std::max(needs.figures, width);
            line += width + (line > 0 ? kFiguresGap : 0);
            needs.figuresLineHeight = std::max(needs.figuresLineHeight, QFontMetrics(font).height());
        }
        needs.figuresLine = std::max(needs.figuresLine, line);
        needs.hasFigures = needs.hasFigures || !content.figures.isEmpty();
        if (!source)
            needs.buttons = std::max(needs.buttons, buttonsWidth(content.buttons, option.font));
    }
    // Stored before measured() notes the model and font they belong to; measureHolds() is asked
    // about the same pair on the next call.
    m_needs = needs;
    measured(model, option.font);
    return *m_needs;
}

// Works inwards from the right: buttons, figures, then what is left for the texts. It reads only
// the list's needs, the font and the rectangle, never a row's content, so rows of equal size get
// equal edges. For a row 600 wide at x 0 with buttons of 188 and figures of 70, buttonsLeft is
// 398, figuresRight 386 and left 64.
FeeRowDelegate::Layout FeeRowDelegate::layoutFor(const QRect& rowRect, const Needs& needs,
                                                 const QFont& font) const {
    Layout layout;
    const QRect inner = rowRect.adjusted(kFeeRowPadding, 0, -kFeeRowPadding, 0);
    // QRect::right() is the last pixel inside the rectangle, hence the 1 added before taking off
    // the width.
    layout.buttonsLeft = inner.right() + 1 - needs.buttons;
    layout.figuresRight = needs.buttons > 0 ? layout.buttonsLeft - kFiguresGap : inner.right();
    const int badgeRight = inner.left() + kFeeBadge;
    layout.left = badgeRight + kFeeRowPadding;
    const QFontMetrics title(pixelFont(font, 14, true));
    const QFontMetrics subtitle(pixelFont(font, 12, false));
    // The names and numbers tell rows apart: where the figures' column leaves the list's longest
    // texts too little room, every row's figures move onto a line of their own under its texts, if
    // the row is high enough.
    const int besideFigures = layout.figuresRight - needs.figures - kFeeRowPadding - layout.left;
    const int stackedHeight = title.height() + 4 + subtitle.height() + 4 + needs.figuresLineHeight;
    // All conditions must hold: there are figures, the texts don't fit beside them, three lines
    // fit the height with 8 pixels to spare, and the longest line of figures fits beside the
    // badge. Otherwise the column stays and the texts give way. In the example above besideFigures
    // is 238, so texts of 250 stack if the height allows and the figures' line is at most 322.
    layout.stacked = needs.hasFigures && needs.texts > besideFigures &&
                     stackedHeight + 8 <= rowRect.height() &&
                     needs.figuresLine <= layout.figuresRight - layout.left;
    // The badge only decorates: where the longest texts are too long for the line beside it, every
    // row gives it up, so rows of usual length keep their texts whole beside one that is longer.
    layout.badge = !layout.stacked || needs.texts <= layout.figuresRight - layout.left;
    // Gives the texts the badge's 36 pixels and the 14 after it. paint has to check layout.badge,
    // or the badge would lie under the title.
    if (!layout.badge)
        layout.left = inner.left();
    // In a column the texts end one padding before the widest figure: 386 - 70 - 14 = 302.
    // Stacked, they run on to the figures' right edge.
    layout.textsRight =
        layout.stacked ? layout.figuresRight : layout.figuresRight - needs.figures - kFeeRowPadding;
    return layout;
}

// One rectangle per button, in the order of content.buttons, so callers match the two by position.
// Buttons start at the shared left edge, so a row with fewer than the list's most leaves its free
// room on the right.
QList<QRect> FeeRowDelegate::buttonRects(const QRect& rowRect, const FeeRowContent& content,
                                         const Layout& layout, const QFont& font) const {
    QList<QRect> rects;
    int left = layout.buttonsLeft;
    const int top = rowRect.top() + (rowRect.height() - kFeeButtonHeight) / 2;
    for (const FeeRowContent::Button& button : content.buttons) {
        const int width = buttonWidth(button, font);
        rects.append(QRect(left, top, width, kFeeButtonHeight));
        left += width + kFeeButtonGap;
    }
    return rects;
}

// Where the button with this id is painted in a row filling rowRect, or a null rectangle when the
// row has no such button. The rectangle and font must be those the view paints with, or the answer
// differs from the screen.
QRect FeeRowDelegate::buttonRect(const QRect& rowRect, const QModelIndex& index, const QString& id,
                                 const QFont& font) const {
    // listNeeds reads only the font from the option, so the view's full style option isn't needed
    // here.
    QStyleOptionViewItem option;
    option.font = font;
    option.rect = rowRect;
    const FeeRowContent content = contentOf(index);
    const Layout layout = layoutFor(rowRect, listNeeds(option, index.model()), font);
    const QList<QRect> rects = buttonRects(rowRect, content, layout, font);
    for (qsizetype i = 0; i < content.buttons.size(); ++i) {
        if (content.buttons.at(i).id == id)
            return rects.at(i);
    }
    return {};
}

// A left release on a button emits buttonClicked and ends the event here; anything else goes on to
// the base class.
bool FeeRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) {
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const FeeRowContent content = contentOf(index);
            const Layout layout = layoutFor(option.rect, listNeeds(option, model), option.font);
            const QList<QRect> rects = buttonRects(option.rect, content, layout, option.font);
            for (qsizetype i = 0; i < rects.size(); ++i) {
                if (rects.at(i).contains(mouse->position().toPoint())) {
                    // The id comes from the local copy of the content, and the method returns
                    // right after, so a slot that changes the model doesn't pull the data away.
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
    const Layout layout = layoutFor(option.rect, listNeeds(option, index.model()), option.font);
    const QPalette& palette = option.palette;
    const QColor secondary = AppTheme::current().textSecondary;
    const QColor ground = palette.color(QPalette::Base);
    // Must come before any drawing or change of pen: the restore() at the end of paint relies on
    // the painter having been saved here.
    beginRow(painter, option, QStyle::State_MouseOver | QStyle::State_Selected);
    const QRect inner = option.rect.adjusted(kFeeRowPadding, 0, -kFeeRowPadding, 0);

    const QList<QRect> rects = buttonRects(option.rect, content, layout, option.font);
    for (qsizetype i = 0; i < rects.size(); ++i) {
        const FeeRowContent::Button& button = content.buttons.at(i);
        const QRect rect = rects.at(i);
        painter->setBrush(button.filled ? kPrimary : Qt::transparent);
        painter->setPen(button.filled ? QPen(kPrimary) : QPen(palette.color(QPalette::Mid)));
        // Half a pixel inwards, so the one pixel outline, centred on its path, stays inside the
        // button's rectangle.
        painter->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        const QColor ink = button.filled ? QColor(Qt::white) : readableink::on(kPrimary, ground);
        QRect label = rect;
        if (!button.icon.isEmpty()) {
            const QFontMetrics textMetrics(pixelFont(option.font, 12, true));
            // Icon, gap and text are centred as one block. In a button of 104 with a 60 pixel text
            // the block is 80 wide, so the icon starts 12 pixels in.
            const int inner = kButtonIcon + 6 + textMetrics.horizontalAdvance(button.text);
            const QRect icon(rect.left() + (rect.width() - inner) / 2, rect.top(), kButtonIcon,
                             rect.height());
            painter->setPen(ink);
            AppIcons::drawGlyph(*painter, icon, button.icon, kButtonIcon);
            label.setLeft(icon.right() + 6);
            // After setLeft, which moves the left edge alone and so changes the width. The text
            // gets 2 pixels more than its advance.
            label.setWidth(textMetrics.horizontalAdvance(button.text) + 2);
        }
        painter->setFont(pixelFont(option.font, 12, true));
        painter->setPen(ink);
        painter->drawText(label, button.icon.isEmpty() ? Qt::AlignCenter : (Qt::AlignVCenter | Qt::AlignLeft),
                          button.text);
    }

    const QFont titleFont = pixelFont(option.font, 14, true);
    const QFont subtitleFont = pixelFont(option.font, 12, false);
    const QFontMetrics title(titleFont);
    const QFontMetrics subtitle(subtitleFont);
    if (layout.badge) {
        // Leading badge: the icon in the accent colour on a 15 % tint of it.
        const QRect badge(inner.left(), option.rect.top() + (option.rect.height() - kFeeBadge) / 2, kFeeBadge,
                          kFeeBadge);
        QColor tint = content.accent;
        tint.setAlphaF(0.15);
        painter->setPen(Qt::NoPen);
        painter->setBrush(tint);
        painter->drawEllipse(badge);
        painter->setPen(readableink::on(content.accent, ground));
        AppIcons::drawGlyph(*painter, badge, content.icon, 20);
    }

    // This row's own figures, not the list's needs: their sum centres the column, and the tallest
    // sets the height of the stacked line. Heights of 17 and 15 give 32 and 17.
    int figuresHeight = 0;
    int figuresLineHeight = 0;
    for (const FeeRowContent::Figure& figure : content.figures) {
        const QFontMetrics metrics(pixelFont(option.font, figure.pixelSize, figure.bold));
        figuresHeight += metrics.height();
        figuresLineHeight = std::max(figuresLineHeight, metrics.height());
    }
    const int linesHeight = layout.stacked ? title.height() + 4 + subtitle.height() + 4 + figuresLineHeight
                                           : title.height() + 4 + subtitle.height();
    int y = option.rect.top() + (option.rect.height() - linesHeight) / 2;
    // Each figure in its own type and colour: on a line under the texts from their left, or in a
    // column right-aligned at the figures' edge.
    const auto drawFigure = [&](const FeeRowContent::Figure& figure, const QRect& box, Qt::Alignment side) {
        painter->setFont(pixelFont(option.font, figure.pixelSize, figure.bold));
        painter->setPen(figure.color.isValid() ? readableink::on(figure.color, ground) : secondary);
        drawFitted(painter, box, side | Qt::AlignVCenter, figure.text);
    };
    // Stacked figures form the third line of the text block. A column is centred in the row by
    // itself, whatever the texts' height. This uses y while it still marks the title's top.
    int figureTop = layout.stacked ? y + title.height() + 4 + subtitle.height() + 4
                                   : option.rect.top() + (option.rect.height() - figuresHeight) / 2;
    int figureLeft = layout.left;
    for (const FeeRowContent::Figure& figure : content.figures) {
        const QFont font = pixelFont(option.font, figure.pixelSize, figure.bold);
        const int width = wholeWidth(font, figure.text);
        if (layout.stacked) {
            drawFigure(figure, QRect(figureLeft, figureTop, width, figuresLineHeight), Qt::AlignLeft);
            figureLeft += width + kFiguresGap;
        } else {
            const int height = QFontMetrics(font).height();
            // Undoes the subtraction in layoutFor to get back the list's widest figure, 386 - 302
            // - 14 = 70. A figure wider than that keeps its own width and reaches further left.
            const int column = std::max(width, layout.figuresRight - layout.textsRight - kFeeRowPadding);
            drawFigure(figure, QRect(layout.figuresRight - column, figureTop, column, height),
                       Qt::AlignRight);
            figureTop += height;
        }
    }

    // Title with its chips, then the subtitle.
    const int textsWidth = std::max(0, layout.textsRight - layout.left);
    painter->setFont(titleFont);
    painter->setPen(palette.color(QPalette::Text));
    const QString titleText =
        drawGivingWay(painter, QRect(layout.left, y, textsWidth, title.height()), kFeeLineFlags,
                      content.title, content.titleFree.from, content.titleFree.length);
    const QFont chipFont = pixelFont(option.font, 11, true);
    const QFontMetrics chipMetrics(chipFont);
    // Measured from the text drawGivingWay returned, not from content.title, so chips follow the
    // title as it was drawn.
    int x = layout.left + title.horizontalAdvance(titleText) + kChipGap;
    for (const FeeRowContent::Chip& chip : content.chips) {
        const int width = chipWidth(chip, chipMetrics);
        // The first chip that doesn't fit whole ends the line, and later ones are left out even if
        // narrower. At x 240 a chip of 70 would end at 310, past a right edge of 302.
        if (x + width > layout.textsRight)
            break;
        // The chip is 4 pixels higher than its text and centred on the title's line.
        const QRect rect(x, y + (title.height() - chipMetrics.height() - 4) / 2, width,
                         chipMetrics.height() + 4);
        painter->setBrush(chip.ground);
        painter->setPen(Qt::NoPen);
        painter->drawRoundedRect(QRectF(rect), 4, 4);
        painter->setFont(chipFont);
        painter->setPen(chip.ink);
        painter->drawText(rect, Qt::AlignCenter, chip.text);
        x += width + kChipSpacing;
    }
    // From here y is the subtitle's top; the title, chips and figures had to be placed before.
    y += title.height() + 4;
    painter->setFont(subtitleFont);
    painter->setPen(secondary);
    drawGivingWay(painter, QRect(layout.left, y, textsWidth, subtitle.height()), kFeeLineFlags,
                  content.subtitle, content.subtitleFree.from, content.subtitleFree.length);

    // A divider one pixel high under every row.
    painter->setPen(QPen(palette.color(QPalette::Midlight), 1));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}
