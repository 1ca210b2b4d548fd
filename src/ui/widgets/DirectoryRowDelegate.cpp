/*
 * Paints directory rows: an avatar, a name block, an optional detail block and status pill, and a
 * strip of buttons, and turns clicks into button or row signals. Column widths belong to the list,
 * not to the row: listNeeds measures a sample of rows, layoutFor turns those needs and the row
 * width into columns, and sizeHint and paint both go through that pair to learn whether the blocks
 * stack. While painting, widenFor raises the shared needs when a row outside the sample is wider.
 * Button positions come from buttonRect alone, for drawing, clicks and tooltips.
 */
#include "ui/widgets/DirectoryRowDelegate.h"

#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ReadableInk.h"
#include "ui/theme/StatusTone.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

using namespace directoryrow;

namespace {
constexpr int kPadding = 12;
constexpr int kAvatar = 36;
constexpr int kButton = 32;
constexpr int kGlyphPixels = 20; // the avatar's glyph and the buttons'
constexpr int kBlockGap = 12;
constexpr int kStackGap = 6; // between a name block and the detail block under it
// The total for both sides together, added to the text's width in pillWidth.
constexpr int kPillPadding = 18;
// Rows measured to lay out a list, spread evenly over it: enough to see what most rows hold, few
// enough that a list of any length costs the same.
constexpr int kSampleRows = 48;
// Texts whose widths are kept for the next measuring, per font: a list read again, or the same
// classes and statuses on many rows, is not shaped a second time.
constexpr qsizetype kCachedWidths = 4096;

QFont scaled(QFont font, qreal factor, bool bold = false) {
    font.setPointSizeF(font.pointSizeF() * factor);
    font.setBold(bold);
    return font;
}

// What covers most of `widths`: all but the widest quarter of them.
int mostRowsNeed(QList<int> widths) {
    if (widths.isEmpty())
        return 0;
    // The rounded-up three-quarter point as an index: 48 widths give 35, so 12 may be wider; 4
    // give 2; 1 gives 0. The list is a copy because nth_element reorders it.
    const qsizetype at = (widths.size() * 3 + 3) / 4 - 1;
    std::nth_element(widths.begin(), widths.begin() + at, widths.end());
    return widths.at(at);
}

QColor muted(const QPalette& palette) {
    return palette.color(QPalette::PlaceholderText);
}

} // namespace

void DirectoryRowDelegate::drawTwoLines(QPainter* painter, const QRect& rect,
                                        const QStyleOptionViewItem& option, const QString& title,
                                        const QString& subtitle, const QString& badge, TextKind titleKind,
                                        TextKind subtitleKind) const {
    const QFont titleFont = scaled(option.font, 1.0, true);
    const QFont smallFont = scaled(option.font, 0.88);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics smallMetrics(smallFont);
    const int height = titleMetrics.height() + (subtitle.isEmpty() ? 0 : 2 + smallMetrics.height());
    int top = rect.top() + (rect.height() - height) / 2;
    painter->setFont(titleFont);
    painter->setPen(option.palette.color(QPalette::Text));
    const QString elided = drawMeasured(painter, QRect(rect.left(), top, rect.width(), titleMetrics.height()),
                                        Qt::AlignVCenter, m_titleWidths, titleFont, title, titleKind);
    if (!badge.isEmpty()) {
        // The badge follows the title as painted, shortened or not. It is dropped whole when its
        // right edge would reach the block's, rather than being cut.
        const int x = rect.left() + titleMetrics.horizontalAdvance(elided) + 8;
        const QRect pill(x, top + 1, smallMetrics.horizontalAdvance(badge) + 12, titleMetrics.height() - 2);
        if (pill.right() < rect.right()) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(option.palette.color(QPalette::AlternateBase));
            painter->drawRoundedRect(pill, 6, 6);
            painter->setFont(smallFont);
            painter->setPen(muted(option.palette));
            painter->drawText(pill, Qt::AlignCenter, badge);
        }
    }
    if (subtitle.isEmpty())
        return;
    top += titleMetrics.height() + 2;
    painter->setFont(smallFont);
    painter->setPen(muted(option.palette));
    drawMeasured(painter, QRect(rect.left(), top, rect.width(), smallMetrics.height()), Qt::AlignVCenter,
                 m_smallWidths, smallFont, subtitle, subtitleKind);
}

// Returns the text as painted, which drawTwoLines needs to place the badge. The painter must
// already hold `font`: the fit is judged with `font`, while the drawing uses the painter's own.
QString DirectoryRowDelegate::drawMeasured(QPainter* painter, const QRect& rect, int flags, WidthCache& cache,
                                           const QFont& font, const QString& text, TextKind kind) const {
    // A text known to fit is drawn without being laid out a second time to shorten it.
    if (textWidth(cache, font, text) <= rect.width()) {
        painter->drawText(rect, flags, text);
        return text;
    }
    return drawFitted(painter, rect, flags, text, Qt::ElideRight, kind);
}

// A cache serves one font at a time and is emptied when another arrives, which is why titles,
// small texts and pills keep separate caches; sharing one would empty it over and over.
int DirectoryRowDelegate::textWidth(WidthCache& cache, const QFont& font, const QString& text) const {
    if (text.isEmpty())
        return 0;
    if (cache.font != font) {
        cache.font = font;
        cache.widths.clear();
    }
    if (const auto known = cache.widths.constFind(text); known != cache.widths.cend())
        return *known;
    if (cache.widths.size() >= kCachedWidths)
        cache.widths.clear();
    const int width = wholeWidth(font, text);
    cache.widths.insert(text, width);
    return width;
}

// Must mirror the fonts and gaps of drawTwoLines, or blocks are sized for something other than
// what is drawn. The wider of the two lines decides.
int DirectoryRowDelegate::twoLinesWidth(const QStyleOptionViewItem& option, const QString& title,
                                        const QString& subtitle, const QString& badge) const {
    const QFont smallFont = scaled(option.font, 0.88);
    int line = textWidth(m_titleWidths, scaled(option.font, 1.0, true), title);
    // 8 before the pill, 12 inside it, and 1 because drawTwoLines wants the pill to end strictly
    // left of the block's edge: a title of 100 with a badge of 20 asks for 141.
    if (!badge.isEmpty())
        line += 8 + textWidth(m_smallWidths, smallFont, badge) + 12 + 1;
    return std::max(line, textWidth(m_smallWidths, smallFont, subtitle));
}

DirectoryRowDelegate::DirectoryRowDelegate(QList<Button> buttons, bool hasDetail, bool hasPill,
                                           QObject* parent)
    : PaintedRowDelegate(parent)
    , m_buttons(std::move(buttons))
    , m_hasDetail(hasDetail)
    , m_hasPill(hasPill) {
    setRelayoutOnTextChange(true);
}

// Buttons sit side by side, the last one ending 12 pixels before the row's edge. The + 1 makes up
// for QRect::right() being left + width - 1: in a row of 600 from 0, two buttons start at 524 and
// 556.
QRect DirectoryRowDelegate::buttonRect(const QRect& rowRect, int button) const {
    const int count = static_cast<int>(m_buttons.size());
    const int left = rowRect.right() - kPadding - count * kButton + 1 + button * kButton;
    return {left, rowRect.top() + (rowRect.height() - kButton) / 2, kButton, kButton};
}

int DirectoryRowDelegate::buttonAt(const QRect& rowRect, const QPoint& point) const {
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (buttonRect(rowRect, i).contains(point))
            return i;
    }
    return -1;
}

// Splits the row in shares: 3 for the name, 2 for the detail, at most 2 for the pill. With a width
// of 600, two buttons and a pill need of 80, free is 451, the pill takes 92 and leaves 359; a
// share is then 71, the name gets 201 and the detail 130. The result rests on the list's needs,
// not on one row's texts, so the columns line up down the list.
DirectoryRowDelegate::Layout DirectoryRowDelegate::layoutFor(int rowWidth, const Needs& needs) const {
    Layout layout;
    layout.left = kPadding + kAvatar + kBlockGap;
    const int buttonsWidth = static_cast<int>(m_buttons.size()) * kButton;
    int free = std::max(0, rowWidth - 1 - kPadding - buttonsWidth - kBlockGap - layout.left);
    const int shares = 3 + (m_hasDetail ? 2 : 0) + (m_hasPill ? 2 : 0);
    // The pill's block is as wide as the list's widest status, the same on every row so the pills
    // line up; the texts share the rest.
    layout.pillBlock = m_hasPill && needs.pill > 0 ? std::min(needs.pill + kBlockGap, free * 2 / shares) : 0;
    free -= layout.pillBlock;
    const int share = free / (3 + (m_hasDetail ? 2 : 0));
    layout.nameWidth = share * 3 - kBlockGap;
    layout.detailWidth = m_hasDetail ? share * 2 - kBlockGap : 0;
    // Without a detail the name takes all the remaining room and its need is not looked at;
    // rowNeeds leaves it at 0 in that case.
    if (!m_hasDetail)
        return layout;
    // The typical widths decide, not the widest, so a few very long texts do not make the whole
    // list taller.
    if (needs.typicalName + needs.typicalDetail > layout.nameWidth + layout.detailWidth) {
        // Both blocks take the room of both columns, the detail under the name.
        layout.stacked = true;
        layout.nameWidth = layout.detailWidth = layout.nameWidth + kBlockGap + layout.detailWidth;
        return layout;
    }
    // The blocks keep their shares unless a text would be cut while the other block has room to
    // spare: then the border moves, for every row alike. The name block's texts take what the
    // details most rows hold leave; the details take what the widest name block leaves.
    const int both = layout.nameWidth + layout.detailWidth;
    // With 201 and 130 as above, a widest name of 240 and typical details of 100 move the border
    // to 231, leaving the details 100. The names keep at least their typical width, as the stacked
    // case has already taken the lists where both typical widths do not fit.
    if (needs.name > layout.nameWidth)
        layout.nameWidth = std::min(needs.name, both - needs.typicalDetail);
    else if (needs.detail > layout.detailWidth)
        layout.nameWidth = std::max(needs.name, both - needs.detail);
    layout.detailWidth = both - layout.nameWidth;
    return layout;
}

// An empty status needs 0, padding included, so a list without statuses reserves no pill column.
int DirectoryRowDelegate::pillWidth(const QStyleOptionViewItem& option, const QString& text) const {
    return text.isEmpty() ? 0 : textWidth(m_pillWidths, scaled(option.font, 0.85, true), text) + kPillPadding;
}

DirectoryRowDelegate::RowNeeds DirectoryRowDelegate::rowNeeds(const QStyleOptionViewItem& option,
                                                              const QModelIndex& index) const {
    RowNeeds needs;
    if (m_hasPill)
        needs.pill = pillWidth(option, index.data(PillTextRole).toString());
    if (m_hasDetail) {
        needs.name =
            twoLinesWidth(option, index.data(TitleRole).toString(), index.data(SubtitleRole).toString(),
                          index.data(TitleBadgeRole).toString());
        needs.detail = twoLinesWidth(option, index.data(DetailTitleRole).toString(),
                                     index.data(DetailSubtitleRole).toString(), {});
    }
    return needs;
}

// Measures once and keeps the result while measureHolds accepts the model and font. The reference
// points into m_needs, so widths raised later by widenFor show through it.
const DirectoryRowDelegate::Needs& DirectoryRowDelegate::listNeeds(const QStyleOptionViewItem& option,
                                                                   const QAbstractItemModel* model) const {
    if (m_needs && measureHolds(model, option.font))
        return *m_needs;
    Needs needs;
    QList<int> names;
    QList<int> details;
    const int rows = model ? model->rowCount() : 0;
    const int sampled = std::min(rows, kSampleRows);
    for (int i = 0; i < sampled; ++i) {
        // Evenly spread rows: of 1000, i = 1 reads row 20 and i = 47 reads row 979; a list of 48
        // or fewer is read in full. The 64-bit product keeps long lists from overflowing, and an
        // empty list does not get to the division.
        const RowNeeds row = rowNeeds(option, model->index(int(qint64(i) * rows / sampled), 0));
        needs.pill = std::max(needs.pill, row.pill);
        needs.name = std::max(needs.name, row.name);
        needs.detail = std::max(needs.detail, row.detail);
        names.append(row.name);
        details.append(row.detail);
    }
    needs.typicalName = mostRowsNeed(names);
    needs.typicalDetail = mostRowsNeed(details);
    m_needs = needs;
    measured(model, option.font);
    return *m_needs;
}

// Raises the maxima only. The typical widths stay as sampled, so one long name or detail cannot by
// itself turn the list stacked and invalidate the heights already given.
void DirectoryRowDelegate::widenFor(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!m_needs || !measureHolds(index.model(), option.font))
        return;
    const RowNeeds row = rowNeeds(option, index);
    // This also ends the repainting asked for below: once the maxima cover the row, its next paint
    // stops here.
    if (row.name <= m_needs->name && row.detail <= m_needs->detail && row.pill <= m_needs->pill)
        return;
    m_needs->name = std::max(m_needs->name, row.name);
    m_needs->detail = std::max(m_needs->detail, row.detail);
    m_needs->pill = std::max(m_needs->pill, row.pill);
    // The rows already painted took the narrower layout.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
        view->viewport()->update();
}

// Counts both lines in a block even where a subtitle is empty, so rows are equally tall. With
// lines of 20 and 16, a block is 38: side by side the row is 62 high, stacked 106.
int DirectoryRowDelegate::rowHeight(const QStyleOptionViewItem& option, bool stacked) const {
    const int block = QFontMetrics(scaled(option.font, 1.0, true)).height() + 2 +
                      QFontMetrics(scaled(option.font, 0.88)).height();
    const int text = stacked ? 2 * block + kStackGap : block;
    return std::max({text, kAvatar, kButton}) + 2 * kPadding;
}

QSize DirectoryRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The view asks once for all its rows; they are as wide as its viewport.
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const int width = view ? view->viewport()->width() : option.rect.width();
    const bool stacked =
        m_hasDetail && index.isValid() && layoutFor(width, listNeeds(option, index.model())).stacked;
    return {option.rect.width(), rowHeight(option, stacked)};
}

void DirectoryRowDelegate::drawPill(QPainter* painter, const QRect& block, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const QString text = index.data(PillTextRole).toString();
    // A list whose statuses are empty has a pill block of 0, which arrives here as -12 after the
    // gap is taken off.
    if (text.isEmpty() || block.width() <= 0)
        return;
    const QFont font = scaled(option.font, 0.85, true);
    const QFontMetrics metrics(font);
    // As wide as its own status and at the block's end, so pills line up on their right edge.
    const int width = std::min(block.width(), pillWidth(option, text));
    const QRect pill(block.right() - width + 1, block.top() + (block.height() - metrics.height() - 6) / 2,
                     width, metrics.height() + 6);
    StatusTone tone;
    const QVariant meaning = index.data(PillMeaningRole);
    const QColor color = index.data(PillColorRole).value<QColor>();
    if (meaning.isValid()) {
        tone = statusTone(static_cast<StatusMeaning>(meaning.toInt()));
    } else if (color.isValid()) {
        tone.ground = readableink::over(AppTheme::withAlpha(color, 38), AppTheme::current().card);
        tone.ink = readableink::on(color, tone.ground);
    } else {
        tone = statusTone(text);
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(tone.ground);
    painter->drawRoundedRect(pill, pill.height() / 2.0, pill.height() / 2.0);
    painter->setFont(font);
    painter->setPen(tone.ink);
    drawMeasured(painter, pill.adjusted(4, 0, -4, 0), Qt::AlignCenter, m_pillWidths, font, text,
                 TextKind::Identifying);
}

void DirectoryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    beginRow(painter, option);
    const QPalette& palette = option.palette;
    const QRect content = option.rect.adjusted(kPadding, 0, -kPadding, 0);

    // The circle: a letter or an icon on the row's colour, deep enough for its ink to read.
    const QRect avatar(content.left(), content.top() + (content.height() - kAvatar) / 2, kAvatar, kAvatar);
    QColor ink = index.data(AvatarInkRole).value<QColor>();
    if (!ink.isValid())
        ink = Qt::white;
    QColor avatarColor = index.data(AvatarColorRole).value<QColor>();
    // Not the view's highlight: a list's style sheet makes that its pale selection colour, on which
    // the white letter cannot be read.
    if (!avatarColor.isValid())
        avatarColor = AppTheme::current().primary;
    painter->setPen(Qt::NoPen);
    // The roles are swapped here: the fill is adjusted to suit the ink, so the letter keeps its
    // colour and the circle gives way.
    painter->setBrush(readableink::on(avatarColor, ink));
    painter->drawEllipse(avatar);
    painter->setPen(ink);
    const QString avatarGlyph = index.data(AvatarGlyphRole).toString();
    if (!avatarGlyph.isEmpty()) {
        AppIcons::drawGlyph(*painter, avatar, avatarGlyph, kGlyphPixels);
    } else {
        painter->setFont(scaled(option.font, 1.05, true));
        painter->drawText(avatar, Qt::AlignCenter, index.data(AvatarTextRole).toString());
    }

    // Measure before widening: widenFor does nothing until m_needs exists. `needs` is a reference,
    // so layoutFor below sees what this row added.
    const Needs& needs = listNeeds(option, index.model());
    widenFor(option, index);
    const Layout layout = layoutFor(option.rect.width(), needs);
    const int left = option.rect.left() + layout.left;
    const QString subtitle = index.data(SubtitleRole).toString();
    const QString detailSubtitle = index.data(DetailSubtitleRole).toString();
    QRect nameRect(left, content.top(), layout.nameWidth, content.height());
    QRect detailRect(left + layout.nameWidth + kBlockGap, content.top(), layout.detailWidth,
                     content.height());
    // Here a block is only as high as its own lines, and the pair is centred. With lines of 20 and
    // 16 in a row of 106, two full blocks start 12 from the top; without a detail subtitle the
    // pair is 64 high and starts at 21.
    if (layout.stacked) {
        const int titleHeight = QFontMetrics(scaled(option.font, 1.0, true)).height();
        const int smallHeight = QFontMetrics(scaled(option.font, 0.88)).height();
        const int nameHeight = titleHeight + (subtitle.isEmpty() ? 0 : 2 + smallHeight);
        const int detailHeight = titleHeight + (detailSubtitle.isEmpty() ? 0 : 2 + smallHeight);
        const int top = content.top() + (content.height() - nameHeight - kStackGap - detailHeight) / 2;
        nameRect = QRect(left, top, layout.nameWidth, nameHeight);
        detailRect = QRect(left, top + nameHeight + kStackGap, layout.detailWidth, detailHeight);
    }
    // The figures under the name (a number, a roll, a phone) stay whole.
    drawTwoLines(painter, nameRect, option, index.data(TitleRole).toString(), subtitle,
                 index.data(TitleBadgeRole).toString(), kindOf(index), TextKind::Identifying);
    // A class, a section or an occupation: one longer than most rows hold gives way.
    if (m_hasDetail)
        drawTwoLines(painter, detailRect, option, index.data(DetailTitleRole).toString(), detailSubtitle, {},
                     TextKind::Free, TextKind::Free);
    if (m_hasPill) {
        // Both forms give the same left edge, as the stacked width already includes the detail
        // column and the gap between. The gap in pillBlock lies to the pill's right, towards the
        // buttons.
        const int pillLeft = layout.stacked ? left + layout.nameWidth + kBlockGap
                                            : left + layout.nameWidth + kBlockGap +
                                                  (m_hasDetail ? layout.detailWidth + kBlockGap : 0);
        drawPill(painter, QRect(pillLeft, content.top(), layout.pillBlock - kBlockGap, content.height()),
                 option, index);
    }

    for (int i = 0; i < m_buttons.size(); ++i) {
        const Button& button = m_buttons.at(i);
        const QColor color = button.color.isValid() ? button.color.now() : palette.color(QPalette::Text);
        painter->setPen(readableink::on(color, AppTheme::current().card));
        AppIcons::drawGlyph(*painter, buttonRect(option.rect, i), button.glyph, kGlyphPixels);
    }
    // This method has no save of its own; a return added after beginRow would skip this restore.
    painter->restore();
}

// Acts on the release of the left button. A hit on a button emits buttonClicked, a hit elsewhere
// in the row emits rowClicked, never both, and true marks the event as handled.
bool DirectoryRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                       const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease)
        return PaintedRowDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
        return false;
    const int button = buttonAt(option.rect, mouse->position().toPoint());
    if (button >= 0)
        emit buttonClicked(index.row(), button);
    else
        emit rowClicked(index.row());
    return true;
}

bool DirectoryRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                     const QStyleOptionViewItem& option, const QModelIndex& index) {
    const int button = buttonAt(option.rect, event->pos());
    if (event->type() != QEvent::ToolTip || button < 0)
        return PaintedRowDelegate::helpEvent(event, view, option, index);
    QToolTip::showText(event->globalPos(), m_buttons.at(button).toolTip, view);
    return true;
}
