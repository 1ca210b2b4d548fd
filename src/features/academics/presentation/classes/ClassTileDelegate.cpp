/*
 * Measures, paints and handles clicks for the three kinds of rows in the class list: class tiles,
 * section rows and action rows. The measuring is kept in two functions that depend only on font,
 * width and index. The size hint takes the height from them and the painting takes the lines, so
 * what is drawn fits the row the view has reserved. In the same way one function places the action
 * buttons for both painting and hit testing. Clicks change nothing here; they leave as signals
 * with a row number or ids.
 */
#include "features/academics/presentation/classes/ClassTileDelegate.h"

#include "core/utils/DisplayText.h"
#include "features/academics/presentation/classes/ClassListModel.h"
#include "features/academics/presentation/classes/RowPainting.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ReadableInk.h"
#include "ui/theme/StatusTone.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kTilePadding = 12;
constexpr int kTileBadge = 34;
constexpr int kWideBadge = 2 * kTileBadge; // a wider code goes above the name
constexpr int kTextGap = 12;               // between the badge and the texts
constexpr int kArrowRoom = 20 + 8;         // the expand arrow and its gap
constexpr int kPillGap = 8;
constexpr int kSectionIndent = 12;
// Adds up to 38. paintSection() places the icon with the same 8 and 20, so the three parts have to
// change together with it.
constexpr int kSectionTextLeft = 8 + 20 + 10; // the room icon and its gaps
constexpr int kSectionTextPadding = 6;
// One button gets room for "Request Changes"; two share the 300-pixel card.
constexpr int kSingleActionWidth = 160;
// Two of these and the gap of 8 make 232 pixels.
constexpr int kPairedActionWidth = 112;
constexpr int kActionHeight = 28;
// This height and the one for sections are minimums, which a row exceeds when its texts wrap. The
// action row's height is fixed.
constexpr int kClassHeight = 58;
constexpr int kSectionHeight = 46;
constexpr int kActionsHeight = 44;

using TileKind = ClassListModel::Kind;
using Approval = ClassListModel::Approval;

// The ground and ink of an approval badge, in the tone of the approval's meaning.
std::pair<QColor, QColor> approvalColors(Approval approval) {
    const StatusTone tone = statusTone(ClassListModel::approvalMeaning(approval));
    return {tone.ground, tone.ink};
}

int pillHeight(const QFont& font) {
    // Two pixels of ground above and below the text.
    return QFontMetrics(font).height() + 4;
}

int pillWidth(const QString& text, const QFont& font) {
    // Seven pixels of ground on either side of the text. The layout reserves room with this same
    // function, so a wider pill also moves the wrapping.
    return QFontMetrics(font).horizontalAdvance(text) + 14;
}

// A small rounded badge with centred text starting at `left`; answers its width.
int drawPill(QPainter* painter, int left, int centreY, const QString& text, const QFont& font,
             const QColor& background, const QColor& ink) {
    const QRect pill(left, centreY - pillHeight(font) / 2, pillWidth(text, font), pillHeight(font));
    painter->setPen(Qt::NoPen);
    painter->setBrush(background);
    // A radius of half the height makes the ends fully round.
    painter->drawRoundedRect(pill, pill.height() / 2.0, pill.height() / 2.0);
    painter->setFont(font);
    painter->setPen(ink);
    painter->drawText(pill, Qt::AlignCenter, text);
    return pill.width();
}

void drawGlyph(QPainter* painter, const QRect& rect, const QString& name, const QColor& color) {
    painter->setPen(color);
    // The glyph's size is taken from the height of the rectangle, so callers pass squares.
    AppIcons::drawGlyph(*painter, rect, name, rect.height());
}

// A row's name over its smaller line, each wrapped to the row's text width.
struct WrappedTexts {
    QFont titleFont;
    QFont smallFont;
    int textWidth = 0;
    QStringList title;
    QStringList subtitle;
    // The height of the stacked texts alone, by which painting centres them in the row.
    int textHeight = 0;
    // The height of the whole row, with padding and the minimum applied.
    int height = 0;
};

// How a class tile lays out in a row `width` wide. The code, the name and the campuses tell classes
// apart, so none is shortened: the badge is as wide as the code, and the name and the campuses wrap
// onto further lines, the tile growing to hold them. A code too long for a badge beside the name
// goes on a line of its own above it, leaving the name the tile's width.
struct ClassTile : WrappedTexts {
    QFont badgeFont;
    int badgeWidth = kTileBadge;
    bool codeOnOwnLine = false;
    int codeHeight = 0;
    // The approval badge goes behind the last line of the name, so that line's width decides where
    // it starts and whether it fits.
    int lastTitleWidth = 0;
    QString status;
    bool statusOnOwnLine = false; // the approval badge does not fit after the name's last line
};

ClassTile classTile(const QFont& base, int width, const QModelIndex& index) {
    ClassTile tile;
    tile.badgeFont = rowpainting::scaled(base, 0.85, true);
    // The selection takes part in the title font, so it has to be part of the measuring too: the
    // same name may wrap differently once its class is selected.
    tile.titleFont = rowpainting::scaled(base, 1.0, index.data(ClassListModel::SelectedRole).toBool());
    tile.smallFont = rowpainting::scaled(base, 0.85);
    const QFontMetrics titleMetrics(tile.titleFont);
    const QFontMetrics smallMetrics(tile.smallFont);
    // Eight pixels on each side of the code, and never narrower than the round badge. A code 14
    // wide would give 30 and gets 34; one 40 wide gets 56; one 60 wide gets 76, which exceeds 68
    // and moves the code to its own line.
    tile.badgeWidth = std::max(
        kTileBadge,
        QFontMetrics(tile.badgeFont).horizontalAdvance(index.data(ClassListModel::BadgeRole).toString()) +
            16);
    tile.codeOnOwnLine = tile.badgeWidth > kWideBadge;
    tile.codeHeight = QFontMetrics(tile.badgeFont).height() + 8;
    const int leading = tile.codeOnOwnLine ? 0 : tile.badgeWidth + kTextGap;
    // In a row 300 wide with the smallest badge, 300 - 12 - 46 - 28 - 12 leaves 202 for the texts,
    // and 248 when the code has its own line. The lower bound of 1 keeps a very narrow view from
    // asking for a wrap at zero or negative width.
    tile.textWidth = std::max(1, width - kTilePadding - leading - kArrowRoom - kTilePadding);
    tile.title = rowpainting::wrapped(index.data(Qt::DisplayRole).toString(), tile.titleFont, tile.textWidth);
    // Relies on wrapped() giving at least one line, since last() must not be called on an empty
    // list.
    tile.lastTitleWidth = titleMetrics.horizontalAdvance(tile.title.last());
    tile.status =
        ClassListModel::approvalText(static_cast<Approval>(index.data(ClassListModel::ApprovalRole).toInt()));
    // With 202 to use, a last line of 120, the gap of 8 and a badge of 80 come to 208, so the
    // badge moves to its own line.
    tile.statusOnOwnLine =
        tile.lastTitleWidth + kPillGap + pillWidth(tile.status, tile.smallFont) > tile.textWidth;
    const QString subtitle = index.data(ClassListModel::SubtitleRole).toString();
    if (!subtitle.isEmpty())
        tile.subtitle = rowpainting::wrapped(subtitle, tile.smallFont, tile.textWidth);
    // The gaps added here (4 under the code, 2 before the status and 2 before the campuses) are
    // the ones paintClass() steps over. A change in one place needs the same change in the other,
    // or the texts leave the row.
    tile.textHeight = titleMetrics.height() * static_cast<int>(tile.title.size());
    if (tile.codeOnOwnLine)
        tile.textHeight += tile.codeHeight + 4;
    if (tile.statusOnOwnLine)
        tile.textHeight += 2 + pillHeight(tile.smallFont);
    if (!tile.subtitle.isEmpty())
        tile.textHeight += 2 + smallMetrics.height() * static_cast<int>(tile.subtitle.size());
    // Example: a name line of 18, a status line of 2 + 18 and a campus line of 2 + 14 make 54, and
    // with the padding 78. A name of 18 alone needs 42 and gets the minimum of 58.
    tile.height = std::max(kClassHeight, tile.textHeight + 2 * kTilePadding);
    return tile;
}

// How a section row lays out in a row `width` wide: its name and room wrap beside the seats chip.
struct SectionRow : WrappedTexts {
    QString seats;
    int chipWidth = 0;
};

SectionRow sectionRow(const QFont& base, int width, const QModelIndex& index) {
    SectionRow row;
    row.titleFont = rowpainting::scaled(base, 0.95, true);
    row.smallFont = rowpainting::scaled(base, 0.85);
    row.seats = display::counted(index.data(ClassListModel::CapacityRole).toLongLong(), u"seat");
    row.chipWidth = pillWidth(row.seats, row.smallFont);
    // The highlight's width, less the icon at its left and the chip at its right.
    const int inner = width - 2 * kTilePadding - kSectionIndent;
    // The 16 are the chip's margin of 8 at the right edge and about as much between text and chip.
    // In a row 300 wide, inner is 264, and a chip of 60 leaves 264 - 38 - 16 - 60 = 150 for name
    // and room.
    row.textWidth = std::max(1, inner - kSectionTextLeft - 16 - row.chipWidth);
    row.title = rowpainting::wrapped(index.data(Qt::DisplayRole).toString(), row.titleFont, row.textWidth);
    row.subtitle = rowpainting::wrapped(index.data(ClassListModel::SubtitleRole).toString(), row.smallFont,
                                        row.textWidth);
    // The single pixel separates name and room, as in paintSection().
    row.textHeight = QFontMetrics(row.titleFont).height() * static_cast<int>(row.title.size()) + 1 +
                     QFontMetrics(row.smallFont).height() * static_cast<int>(row.subtitle.size());
    // The extra 4 are the two pixels that the highlight leaves free above and below. Texts of 17 +
    // 1 + 14 = 32 need 32 + 12 + 4 = 48, so this row is higher than the minimum of 46.
    row.height = std::max(kSectionHeight, row.textHeight + 2 * kSectionTextPadding + 4);
    return row;
}

QString actionText(int action) {
    switch (static_cast<ClassListModel::Action>(action)) {
    case ClassListModel::Action::Approve:
        return QStringLiteral("Approve");
    case ClassListModel::Action::Reject:
        return QStringLiteral("Reject");
    case ClassListModel::Action::RequestChanges:
        // Leaves the switch, so a number that is no known action also reads "Request Changes".
        break;
    }
    return QStringLiteral("Request Changes");
}
} // namespace

ClassTileDelegate::ClassTileDelegate(QObject* parent)
    : PaintedRowDelegate(parent) {}

// Buttons are placed from the right edge, `button` counting from the left. In a row from 0 to 299,
// two buttons start at 52 and 172 and a single one at 124; the last one ends 4 pixels inside the
// tile's padding each time. The + 1 makes up for QRect::right(), which names the last pixel and
// not the edge after it.
QRect ClassTileDelegate::actionRect(const QRect& rowRect, int count, int button) {
    const int width = count > 1 ? kPairedActionWidth : kSingleActionWidth;
    const int left = rowRect.right() - kTilePadding - 4 + 1 - (count - button) * (width + 8) + 8;
    return {left, rowRect.top() + (rowRect.height() - kActionHeight) / 2, width, kActionHeight};
}

QSize ClassTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The view asks before it places the row: the row will be as wide as its viewport.
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // Without a view to ask, the width in the option has to do. The height holds only for the
    // width it was measured with, because the texts wrap to it.
    const int width = view ? view->viewport()->width() : option.rect.width();
    switch (static_cast<TileKind>(index.data(ClassListModel::KindRole).toInt())) {
    case TileKind::Class:
        return {width, classTile(option.font, width, index).height};
    case TileKind::Section:
        return {width, sectionRow(option.font, width, index).height};
    case TileKind::Actions:
        break;
    }
    return {width, kActionsHeight};
}

void ClassTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    switch (static_cast<TileKind>(index.data(ClassListModel::KindRole).toInt())) {
    case TileKind::Class:
        paintClass(painter, option, index);
        break;
    case TileKind::Section:
        paintSection(painter, option, index);
        break;
    case TileKind::Actions:
        paintActions(painter, option, index);
        break;
    }
    // Also reached when paintClass() returns early, so the state saved above is put back for each
    // row.
    painter->restore();
}

void ClassTileDelegate::paintClass(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const ThemeColors& theme = AppTheme::current();
    const QRect rect = option.rect;
    const bool selected = index.data(ClassListModel::SelectedRole).toBool();
    const ClassTile tile = classTile(option.font, rect.width(), index);
    // The divider between tiles.
    painter->setPen(theme.divider);
    painter->drawLine(rect.left(), rect.top(), rect.right(), rect.top());

    // The text block is centred in the row. With the code on its own line the badge is the block's
    // first part and starts at the same height; otherwise the badge is centred by itself.
    int top = rect.top() + (rect.height() - tile.textHeight) / 2;
    const QRect badge = tile.codeOnOwnLine
                            ? QRect(rect.left() + kTilePadding, top, tile.badgeWidth, tile.codeHeight)
                            : QRect(rect.left() + kTilePadding, rect.top() + (rect.height() - kTileBadge) / 2,
                                    tile.badgeWidth, kTileBadge);
    painter->setPen(Qt::NoPen);
    painter->setBrush(selected ? theme.primary : theme.divider);
    painter->drawRoundedRect(badge, badge.height() / 2.0, badge.height() / 2.0);
    painter->setFont(tile.badgeFont);
    painter->setPen(selected ? theme.onPrimary : theme.text);
    // The badge was measured with this font and this text plus 16 pixels, so the code has its room
    // here.
    drawFitted(painter, badge, Qt::AlignCenter, index.data(ClassListModel::BadgeRole).toString());

    const QRect arrow(rect.right() - kTilePadding - 20, rect.top() + (rect.height() - 20) / 2, 20, 20);
    drawGlyph(painter, arrow,
              index.data(ClassListModel::ExpandedRole).toBool() ? QStringLiteral("expand_less")
                                                                : QStringLiteral("expand_more"),
              theme.textMuted);

    // The + 1 is again for the inclusive right(). A badge 34 wide starting at 12 has its right at
    // 45, so the texts begin at 58, which is the padding and the leading width used in
    // classTile().
    const int textLeft = tile.codeOnOwnLine ? badge.left() : badge.right() + 1 + kTextGap;
    if (tile.codeOnOwnLine)
        top += tile.codeHeight + 4;
    const int titleHeight = QFontMetrics(tile.titleFont).height();
    const int smallHeight = QFontMetrics(tile.smallFont).height();
    painter->setFont(tile.titleFont);
    painter->setPen(theme.text);
    // drawLines() answers the height it used, so top now stands below the last line of the name.
    // Both places for the approval badge are calculated from there.
    top += rowpainting::drawLines(painter, {textLeft, top}, tile.textWidth, titleHeight, tile.title);

    const auto approval = static_cast<Approval>(index.data(ClassListModel::ApprovalRole).toInt());
    const auto [background, ink] = approvalColors(approval);
    if (tile.statusOnOwnLine) {
        drawPill(painter, textLeft, top + 2 + pillHeight(tile.smallFont) / 2, tile.status, tile.smallFont,
                 background, ink);
        top += 2 + pillHeight(tile.smallFont);
    } else {
        // Half a line up from the bottom of the name is the middle of its last line, where the
        // badge is centred.
        drawPill(painter, textLeft + tile.lastTitleWidth + kPillGap, top - titleHeight / 2, tile.status,
                 tile.smallFont, background, ink);
    }
    if (tile.subtitle.isEmpty())
        return;
    painter->setFont(tile.smallFont);
    painter->setPen(theme.textMuted);
    rowpainting::drawLines(painter, {textLeft, top + 2}, tile.textWidth, smallHeight, tile.subtitle);
}

void ClassTileDelegate::paintSection(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const ThemeColors& theme = AppTheme::current();
    const SectionRow row = sectionRow(option.font, option.rect.width(), index);
    // The highlight leaves 2 pixels free above and below, so the grounds of neighbouring rows do
    // not touch.
    const QRect rect = option.rect.adjusted(kTilePadding + kSectionIndent, 2, -kTilePadding, -2);
    QColor ground = theme.card;
    // Selection wins over hovering. The hover tint is blended with the card into a solid colour,
    // because the chip's colours below are calculated from this ground.
    if (index.data(ClassListModel::SelectedRole).toBool())
        ground = theme.primaryContainer;
    else if (option.state & QStyle::State_MouseOver)
        ground = readableink::over(AppTheme::withAlpha(theme.primary, 18), theme.card);
    // A row that is neither selected nor hovered gets no fill of its own.
    if (ground != theme.card) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(ground);
        painter->drawRoundedRect(rect, 8, 8);
    }
    const QRect icon(rect.left() + 8, rect.top() + (rect.height() - 20) / 2, 20, 20);
    drawGlyph(painter, icon, QStringLiteral("meeting_room"), theme.primary);

    // The seats chip is a tint of the primary colour over the row; its figure takes the primary's hue
    // at a lightness that reads on that tint.
    const QColor chipGround = readableink::over(AppTheme::withAlpha(theme.primary, 30), ground);
    // The chip's width comes from the layout, which has already kept the text clear of it.
    drawPill(painter, rect.right() - 8 - row.chipWidth, rect.center().y(), row.seats, row.smallFont,
             chipGround, readableink::on(theme.primary, chipGround));

    const int textLeft = rect.left() + kSectionTextLeft;
    const int titleHeight = QFontMetrics(row.titleFont).height();
    // Centres name and room together. The height counted includes the pixel between them, which
    // the room's line adds again below.
    int top = rect.top() + (rect.height() - row.textHeight) / 2;
    painter->setFont(row.titleFont);
    painter->setPen(theme.text);
    top += rowpainting::drawLines(painter, {textLeft, top}, row.textWidth, titleHeight, row.title);
    painter->setFont(row.smallFont);
    painter->setPen(theme.textMuted);
    rowpainting::drawLines(painter, {textLeft, top + 1}, row.textWidth, QFontMetrics(row.smallFont).height(),
                           row.subtitle);
}

void ClassTileDelegate::paintActions(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const ThemeColors& theme = AppTheme::current();
    const auto actions = index.data(ClassListModel::ActionsRole).value<QList<int>>();
    const bool busy = index.data(ClassListModel::BusyRole).toBool();
    // Looking at the first action is enough, because actionsFor() offers either the pair of
    // Approve and Reject or Request Changes alone. Only the pair gets the coloured ground.
    const bool decision =
        !actions.isEmpty() && actions.first() != int(ClassListModel::Action::RequestChanges);
    if (decision) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(statusTone(StatusMeaning::Pending).ground);
        painter->drawRect(option.rect.adjusted(kTilePadding, 2, -kTilePadding, -2));
    }
    const QFont font = rowpainting::scaled(option.font, 0.9, true);
    for (int button = 0; button < actions.size(); ++button) {
        const QRect rect = actionRect(option.rect, static_cast<int>(actions.size()), button);
        const auto action = static_cast<ClassListModel::Action>(actions.at(button));
        QColor ink = theme.primary;
        QString glyph = QStringLiteral("edit_note");
        if (action == ClassListModel::Action::Approve) {
            ink = theme.success;
            glyph = QStringLiteral("check");
        } else if (action == ClassListModel::Action::Reject) {
            ink = theme.error;
            glyph = QStringLiteral("close");
        }
        // Done after the action's colour is chosen, so border, icon and text fade alike.
        // editorEvent() reads the same role and ignores the clicks.
        if (busy)
            ink = AppTheme::withAlpha(ink, 110);
        painter->setPen(QPen(ink, 1));
        painter->setBrush(Qt::NoBrush);
        // An outline one pixel wide reaches a pixel beyond the rectangle at the right and bottom,
        // so the rectangle is made smaller by that much.
        painter->drawRoundedRect(rect.adjusted(0, 0, -1, -1), 6, 6);
        const QString text = actionText(actions.at(button));
        const QFontMetrics metrics(font);
        // Icon and text are centred as one piece: a text of 50 makes 74, which in a button 112
        // wide starts 19 from its left edge and puts the text at 43.
        const int contentWidth = 18 + 6 + metrics.horizontalAdvance(text);
        const int left = rect.left() + (rect.width() - contentWidth) / 2;
        drawGlyph(painter, QRect(left, rect.top() + (rect.height() - 18) / 2, 18, 18), glyph, ink);
        painter->setFont(font);
        painter->setPen(ink);
        // 24 is the icon's 18 and the gap of 6. The text is aligned to the left, so the rectangle
        // reaching past the button does not move it.
        painter->drawText(QRect(left + 24, rect.top(), rect.width(), rect.height()), Qt::AlignVCenter, text);
    }
}

// Acts when the left button is released. Returning true marks the event as handled; other event
// types go to the base class, and a release of another button is reported as not handled.
bool ClassTileDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease)
        return PaintedRowDelegate::editorEvent(event, model, option, index);
    // The cast is valid only because the event's type was checked above.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QString classId = index.data(ClassListModel::ClassIdRole).toString();
    switch (static_cast<TileKind>(index.data(ClassListModel::KindRole).toInt())) {
    case TileKind::Class:
        // Sends the row and not the id, since the row is what ClassListModel::toggleExpanded()
        // works with.
        emit classClicked(index.row());
        return true;
    case TileKind::Section:
        emit sectionClicked(classId, index.data(ClassListModel::SectionIdRole).toString());
        return true;
    case TileKind::Actions: {
        // The click is swallowed, so a second request cannot be started from this row while its
        // class is busy.
        if (index.data(ClassListModel::BusyRole).toBool())
            return true;
        const auto actions = index.data(ClassListModel::ActionsRole).value<QList<int>>();
        for (int button = 0; button < actions.size(); ++button) {
            // Uses the rectangles the buttons were painted in, with the count included, because
            // one button is wider than each of two.
            if (actionRect(option.rect, static_cast<int>(actions.size()), button).contains(mouse->pos())) {
                emit actionClicked(classId, actions.at(button));
                // Leaves at once after the signal: a receiver may have rebuilt the model, and then
                // index must not be used any more.
                return true;
            }
        }
        // A click beside the buttons does nothing but still counts as handled.
        return true;
    }
    }
    return false;
}
