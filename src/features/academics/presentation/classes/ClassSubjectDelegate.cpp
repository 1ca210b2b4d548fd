/*
 * Paints a class subject on two lines inside the frame its base class lays out, with a badge on
 * the left and, when offered, two buttons on the right. The right limit for the texts is fixed
 * first from the position of the first button. Each line is then drawn from left to right, with
 * run() answering where the next piece starts. On the second line the widths are worked out before
 * drawing, because the marks must keep their full width whatever happens to the faculty and the
 * scope.
 */
#include "features/academics/presentation/classes/ClassSubjectDelegate.h"

#include "features/academics/presentation/classes/ClassSubjectRowsModel.h"
#include "features/academics/presentation/classes/RowPainting.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ReadableInk.h"
#include "ui/theme/StatusTone.h"

#include <QPainter>
#include <algorithm>

namespace {
constexpr int kSubjectBadge = 36;
const QColor kFacultyIndigo = QColor::fromRgba(0xFF4F46E5);
const QString kAssignText = QStringLiteral("Assign Faculty");
const QString kSeparator = QStringLiteral("   ·   ");
// Room a shortened faculty name keeps before the scope is left out to make more.
constexpr int kFacultyLeast = 140;
// The scope's 14-pixel icon and a gap of 4 pixels before its text.
constexpr int kScopeGlyph = 18;
} // namespace

ClassSubjectDelegate::ClassSubjectDelegate(QObject* parent)
    : ActionRowDelegate({kSubjectBadge, 6, 4, ClassSubjectRowsModel::BusyRole}, parent) {}

int ClassSubjectDelegate::run(QPainter* painter, int x, int middle, int right, const QString& text,
                              const QColor& color, const QFont& font, TextKind kind) const {
    const QFontMetrics metrics(font);
    // With no room left nothing is drawn and x comes back unchanged, so chained calls need no
    // check of their own.
    if (x >= right)
        return x;
    painter->setFont(font);
    painter->setPen(color);
    const QString shown =
        drawFitted(painter, QRect(x, middle - metrics.height() / 2, right - x, metrics.height()),
                   Qt::AlignVCenter, text, Qt::ElideRight, kind);
    // The width of the text as it was drawn counts, not that of the full text, so the next piece
    // follows a shortened one directly.
    return x + metrics.horizontalAdvance(shown);
}

int ClassSubjectDelegate::firstActionWidth(const QFont& font, const QModelIndex&) const {
    // Must use the same scaled font as paint(). Of the 42 pixels added to the text, 30 lie before
    // it (6 of margin and 24 for the icon) and 12 remain after it.
    return QFontMetrics(rowpainting::scaled(font, 0.95, true)).horizontalAdvance(kAssignText) + 18 + 24;
}

QString ClassSubjectDelegate::actionToolTip(const QModelIndex&, Action action) const {
    return action == RemoveAction ? QStringLiteral("Remove mapping") : QString();
}

void ClassSubjectDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    painter->save();
    const ThemeColors& theme = AppTheme::current();
    const Frame frame = paintFrame(painter, option);
    rowpainting::tintedBadge(painter, frame.badge, QStringLiteral("menu_book"), theme.primary);

    // The texts end one gap before the first button. Without buttons they may use the frame's
    // whole content width.
    const int right =
        offersActions() ? actionRect(option.rect, option.font, index, AssignAction).left() - rowpainting::kGap
                        : frame.content.right();
    const int left = frame.textLeft;
    const QFont& titleFont = frame.titleFont;
    const QFont& smallFont = frame.smallFont;
    const QFont chipFont = rowpainting::scaled(option.font, 0.8, true);
    const int smallHeight = QFontMetrics(smallFont).height();

    // Title: name, code chip, "Compulsory".
    const int titleMiddle = frame.top + QFontMetrics(titleFont).height() / 2;
    int x =
        run(painter, left, titleMiddle, right, index.data(Qt::DisplayRole).toString(), theme.text, titleFont);
    const QString code = index.data(ClassSubjectRowsModel::CodeRole).toString();
    // The chip is drawn whole or not at all. With x at 200, a chip of 60 and the limit at 300, it
    // would end at 268 and is drawn; at a limit of 260 it is skipped. x then stays where it was,
    // so the shorter of the two chips can still take the place.
    if (!code.isEmpty() && x + 8 + rowpainting::chipWidth(code, chipFont) < right)
        x = rowpainting::chip(painter, x + 8, titleMiddle, code, theme.textMuted,
                              option.palette.color(QPalette::AlternateBase), chipFont)
                .right();
    const QString compulsory = QStringLiteral("Compulsory");
    if (index.data(ClassSubjectRowsModel::CompulsoryRole).toBool() &&
        x + 8 + rowpainting::chipWidth(compulsory, chipFont) < right) {
        const StatusTone done = statusTone(StatusMeaning::Success);
        rowpainting::chip(painter, x + 8, titleMiddle, compulsory, done.ink, done.ground, chipFont);
    }

    // Subtitle: faculty, marks, scope. The marks are kept whole; the faculty's name gives way first,
    // then the scope is left out.
    const int subMiddle = frame.secondTop + smallHeight / 2;
    const bool assigned = index.data(ClassSubjectRowsModel::AssignedRole).toBool();
    const QFont facultyFont = rowpainting::scaled(smallFont, 1.0, assigned);
    const QString faculty = index.data(ClassSubjectRowsModel::FacultyRole).toString();
    const QString marks = kSeparator + index.data(ClassSubjectRowsModel::MarksRole).toString();
    const QString scope = index.data(ClassSubjectRowsModel::ScopeRole).toString();
    // The person icon takes 16 pixels, followed by a gap of 4.
    const int facultyLeft = left + 20;
    const int marksWidth = wholeWidth(smallFont, marks);
    const int scopeWidth = wholeWidth(smallFont, kSeparator) + kScopeGlyph + wholeWidth(smallFont, scope);
    const int facultyWhole = wholeWidth(facultyFont, faculty);
    // Example: the limit is 500, the faculty starts at 60, the marks take 130 and the scope 120,
    // which leaves 190. A name of 220 needs only 140 of that, so the scope stays and the name is
    // cut to 190. At a limit of 440 only 130 remain, the scope goes, and the name has 250 and
    // shows whole.
    const int roomWithScope = right - facultyLeft - marksWidth - scopeWidth;
    // A name shorter than the minimum asks only for its own width, so it does not push the scope
    // out needlessly.
    const bool showsScope = roomWithScope >= std::min(facultyWhole, kFacultyLeast);
    const int facultyRight =
        std::min(facultyLeft + facultyWhole, right - marksWidth - (showsScope ? scopeWidth : 0));
    // The faculty's indigo reads on the row's ground in either theme, hovered or not.
    const QColor facultyColor = assigned ? readableink::on(readableink::onCard(kFacultyIndigo),
                                                           option.palette.color(QPalette::AlternateBase))
                                         : theme.textMuted;
    rowpainting::glyph(painter, QRect(left, subMiddle - 8, 16, 16), QStringLiteral("person"), facultyColor,
                       14);
    run(painter, facultyLeft, subMiddle, facultyRight, faculty, facultyColor, facultyFont, TextKind::Free);
    // Starts at the reserved edge and not where the faculty's text ended. A shortened name can be
    // narrower than its room, and the marks keep the place that was calculated for them.
    x = run(painter, facultyRight, subMiddle, right, marks, theme.textSecondary, smallFont);
    if (showsScope) {
        x = run(painter, x, subMiddle, right, kSeparator, theme.textSecondary, smallFont);
        rowpainting::glyph(painter, QRect(x, subMiddle - 7, 14, 14),
                           index.data(ClassSubjectRowsModel::ScopeGlyphRole).toString(), theme.textSecondary,
                           12);
        run(painter, x + kScopeGlyph, subMiddle, right, scope, theme.textSecondary, smallFont);
    }

    if (offersActions()) {
        // The opacity applies to both buttons and is undone by the restore() at the end, so the
        // next row starts at full strength.
        painter->setOpacity(isBusy(index) ? 0.4 : 1.0);
        const QRect assign = actionRect(option.rect, option.font, index, AssignAction);
        rowpainting::glyph(painter, QRect(assign.left() + 6, assign.top(), 24, assign.height()),
                           QStringLiteral("person_add"), theme.primary, 18);
        painter->setFont(rowpainting::scaled(option.font, 0.95, true));
        painter->setPen(theme.primary);
        // 30 is the 6 of margin and the 24 of icon room used just above.
        painter->drawText(assign.adjusted(30, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, kAssignText);
        rowpainting::glyph(painter, actionRect(option.rect, option.font, index, RemoveAction),
                           QStringLiteral("delete_outline"), theme.error, 20);
    }
    painter->restore();
}
