#include "features/academics/presentation/classes/ClassSubjectDelegate.h"

#include "features/academics/presentation/classes/ClassSubjectRowsModel.h"
#include "features/academics/presentation/classes/ClassesPalette.h"
#include "features/academics/presentation/classes/RowPainting.h"
#include "ui/theme/AppTheme.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {
constexpr int kSubjectBadge = 36;
const QColor kFacultyIndigo = QColor::fromRgba(0xFF4F46E5);
const QString kAssignText = QStringLiteral("Assign Faculty");
const QString kSeparator = QStringLiteral("   ·   ");

// Draws `text` from `x` on the line whose middle is `middle`; answers where the next text starts.
int run(QPainter* painter, int x, int middle, int right, const QString& text, const QColor& color,
        const QFont& font) {
    const QFontMetrics metrics(font);
    if (x >= right)
        return x;
    const QString shown = metrics.elidedText(text, Qt::ElideRight, right - x);
    painter->setFont(font);
    painter->setPen(color);
    painter->drawText(QRect(x, middle - metrics.height() / 2, right - x, metrics.height()), Qt::AlignVCenter,
                      shown);
    return x + metrics.horizontalAdvance(shown);
}
} // namespace

ClassSubjectDelegate::ClassSubjectDelegate(QObject* parent)
    : QStyledItemDelegate(parent) {}

QRect ClassSubjectDelegate::buttonRect(const QRect& rowRect, const QFont& font, Button button) const {
    const int middle = rowRect.center().y();
    const QRect remove(rowRect.right() - rowpainting::kPadding - rowpainting::kIconButton + 1,
                       middle - rowpainting::kIconButton / 2, rowpainting::kIconButton,
                       rowpainting::kIconButton);
    if (button == RemoveButton)
        return remove;
    const int width =
        QFontMetrics(rowpainting::scaled(font, 0.95, true)).horizontalAdvance(kAssignText) + 18 + 24;
    return {remove.left() - 4 - width, middle - rowpainting::kIconButton / 2, width,
            rowpainting::kIconButton};
}

ClassSubjectDelegate::Button ClassSubjectDelegate::buttonAt(const QRect& rowRect, const QFont& font,
                                                            const QPoint& point) const {
    if (!m_writable)
        return NoButton;
    for (const Button button : {AssignButton, RemoveButton}) {
        if (buttonRect(rowRect, font, button).contains(point))
            return button;
    }
    return NoButton;
}

QSize ClassSubjectDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int text = QFontMetrics(rowpainting::scaled(option.font, 1.0, true)).height() + 6 +
                     QFontMetrics(rowpainting::scaled(option.font, 0.88)).height();
    return {option.rect.width(),
            std::max({text, kSubjectBadge, rowpainting::kIconButton}) + 2 * rowpainting::kPadding};
}

void ClassSubjectDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const ThemeColors& theme = AppTheme::current();
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, option.palette.color(QPalette::AlternateBase));
    const QRect content = option.rect.adjusted(rowpainting::kPadding, 0, -rowpainting::kPadding, 0);
    const QRect badge(content.left(), content.center().y() - kSubjectBadge / 2, kSubjectBadge, kSubjectBadge);
    rowpainting::tintedBadge(painter, badge, QStringLiteral("menu_book"), theme.primary);

    const int right = m_writable
                          ? buttonRect(option.rect, option.font, AssignButton).left() - rowpainting::kGap
                          : content.right();
    const int left = badge.right() + 1 + rowpainting::kGap;
    const QFont titleFont = rowpainting::scaled(option.font, 1.0, true);
    const QFont smallFont = rowpainting::scaled(option.font, 0.88);
    const QFont chipFont = rowpainting::scaled(option.font, 0.8, true);
    const int titleHeight = QFontMetrics(titleFont).height();
    const int smallHeight = QFontMetrics(smallFont).height();
    const int top = content.center().y() - (titleHeight + 6 + smallHeight) / 2;

    // Title: name, code chip, "Compulsory".
    const int titleMiddle = top + titleHeight / 2;
    int x =
        run(painter, left, titleMiddle, right, index.data(Qt::DisplayRole).toString(), theme.text, titleFont);
    const QString code = index.data(ClassSubjectRowsModel::CodeRole).toString();
    if (!code.isEmpty() && x + 8 + rowpainting::chipWidth(code, chipFont) < right)
        x = rowpainting::chip(painter, x + 8, titleMiddle, code, theme.textMuted,
                              option.palette.color(QPalette::AlternateBase), chipFont)
                .right();
    const QString compulsory = QStringLiteral("Compulsory");
    if (index.data(ClassSubjectRowsModel::CompulsoryRole).toBool() &&
        x + 8 + rowpainting::chipWidth(compulsory, chipFont) < right)
        rowpainting::chip(painter, x + 8, titleMiddle, compulsory, classespalette::kGreen,
                          AppTheme::withAlpha(classespalette::kGreen, 30), chipFont);

    // Subtitle: faculty, marks, scope.
    const int subMiddle = top + titleHeight + 6 + smallHeight / 2;
    const bool assigned = index.data(ClassSubjectRowsModel::AssignedRole).toBool();
    const QColor facultyColor = assigned ? kFacultyIndigo : theme.textMuted;
    rowpainting::glyph(painter, QRect(left, subMiddle - 8, 16, 16), QStringLiteral("person"), facultyColor,
                       14);
    x = run(painter, left + 20, subMiddle, right, index.data(ClassSubjectRowsModel::FacultyRole).toString(),
            facultyColor, rowpainting::scaled(smallFont, 1.0, assigned));
    x = run(painter, x, subMiddle, right,
            kSeparator + index.data(ClassSubjectRowsModel::MarksRole).toString(), theme.textSecondary,
            smallFont);
    x = run(painter, x, subMiddle, right, kSeparator, theme.textSecondary, smallFont);
    if (x + 18 < right) {
        rowpainting::glyph(painter, QRect(x, subMiddle - 7, 14, 14),
                           index.data(ClassSubjectRowsModel::ScopeGlyphRole).toString(), theme.textSecondary,
                           12);
        run(painter, x + 18, subMiddle, right, index.data(ClassSubjectRowsModel::ScopeRole).toString(),
            theme.textSecondary, smallFont);
    }

    if (m_writable) {
        painter->setOpacity(index.data(ClassSubjectRowsModel::BusyRole).toBool() ? 0.4 : 1.0);
        const QRect assign = buttonRect(option.rect, option.font, AssignButton);
        rowpainting::glyph(painter, QRect(assign.left() + 6, assign.top(), 24, assign.height()),
                           QStringLiteral("person_add"), theme.primary, 18);
        painter->setFont(rowpainting::scaled(option.font, 0.95, true));
        painter->setPen(theme.primary);
        painter->drawText(assign.adjusted(30, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, kAssignText);
        rowpainting::glyph(painter, buttonRect(option.rect, option.font, RemoveButton),
                           QStringLiteral("delete_outline"), theme.error, 20);
    }
    painter->restore();
}

bool ClassSubjectDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                       const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || index.data(ClassSubjectRowsModel::BusyRole).toBool())
        return false;
    switch (buttonAt(option.rect, option.font, mouse->position().toPoint())) {
    case AssignButton:
        emit assignClicked(index.row());
        return true;
    case RemoveButton:
        emit removeClicked(index.row());
        return true;
    case NoButton:
        break;
    }
    return false;
}

bool ClassSubjectDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                     const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || buttonAt(option.rect, option.font, event->pos()) != RemoveButton)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QToolTip::showText(event->globalPos(), QStringLiteral("Remove mapping"), view);
    return true;
}
