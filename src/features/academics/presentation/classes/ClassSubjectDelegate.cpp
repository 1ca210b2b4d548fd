#include "features/academics/presentation/classes/ClassSubjectDelegate.h"

#include "features/academics/presentation/classes/ClassSubjectRowsModel.h"
#include "features/academics/presentation/classes/RowPainting.h"
#include "ui/theme/AppTheme.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

using namespace rowpainting;

namespace {
constexpr int kPadding = 12;
constexpr int kBadge = 36;
constexpr int kIconButton = 32;
constexpr int kGap = 12;
const QColor kIndigo = QColor::fromRgba(0xFF4F46E5);
const QColor kGreen = QColor::fromRgba(0xFF2E7D32);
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
    const QRect remove(rowRect.right() - kPadding - kIconButton + 1, middle - kIconButton / 2, kIconButton,
                       kIconButton);
    if (button == RemoveButton)
        return remove;
    const int width = QFontMetrics(scaled(font, 0.95, true)).horizontalAdvance(kAssignText) + 18 + 24;
    return {remove.left() - 4 - width, middle - kIconButton / 2, width, kIconButton};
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
    const int text = QFontMetrics(scaled(option.font, 1.0, true)).height() + 6 +
                     QFontMetrics(scaled(option.font, 0.88)).height();
    return {option.rect.width(), std::max({text, kBadge, kIconButton}) + 2 * kPadding};
}

void ClassSubjectDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const ThemeColors& theme = AppTheme::current();
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, option.palette.color(QPalette::AlternateBase));
    const QRect content = option.rect.adjusted(kPadding, 0, -kPadding, 0);
    const QRect badge(content.left(), content.center().y() - kBadge / 2, kBadge, kBadge);
    tintedBadge(painter, badge, QStringLiteral("menu_book"), theme.primary);

    const int right =
        m_writable ? buttonRect(option.rect, option.font, AssignButton).left() - kGap : content.right();
    const int left = badge.right() + 1 + kGap;
    const QFont titleFont = scaled(option.font, 1.0, true);
    const QFont smallFont = scaled(option.font, 0.88);
    const QFont chipFont = scaled(option.font, 0.8, true);
    const int titleHeight = QFontMetrics(titleFont).height();
    const int smallHeight = QFontMetrics(smallFont).height();
    const int top = content.center().y() - (titleHeight + 6 + smallHeight) / 2;

    // Title: name, code chip, "Compulsory".
    const int titleMiddle = top + titleHeight / 2;
    int x =
        run(painter, left, titleMiddle, right, index.data(Qt::DisplayRole).toString(), theme.text, titleFont);
    const QString code = index.data(ClassSubjectRowsModel::CodeRole).toString();
    if (!code.isEmpty() && x + 8 + chipWidth(code, chipFont) < right)
        x = chip(painter, x + 8, titleMiddle, code, theme.textMuted,
                 option.palette.color(QPalette::AlternateBase), chipFont)
                .right();
    const QString compulsory = QStringLiteral("Compulsory");
    if (index.data(ClassSubjectRowsModel::CompulsoryRole).toBool() &&
        x + 8 + chipWidth(compulsory, chipFont) < right)
        chip(painter, x + 8, titleMiddle, compulsory, kGreen, AppTheme::withAlpha(kGreen, 30), chipFont);

    // Subtitle: faculty, marks, scope.
    const int subMiddle = top + titleHeight + 6 + smallHeight / 2;
    const bool assigned = index.data(ClassSubjectRowsModel::AssignedRole).toBool();
    const QColor facultyColor = assigned ? kIndigo : theme.textMuted;
    glyph(painter, QRect(left, subMiddle - 8, 16, 16), QStringLiteral("person"), facultyColor, 14);
    x = run(painter, left + 20, subMiddle, right, index.data(ClassSubjectRowsModel::FacultyRole).toString(),
            facultyColor, scaled(smallFont, 1.0, assigned));
    x = run(painter, x, subMiddle, right,
            kSeparator + index.data(ClassSubjectRowsModel::MarksRole).toString(), theme.textSecondary,
            smallFont);
    run(painter, x, subMiddle, right, kSeparator + index.data(ClassSubjectRowsModel::ScopeRole).toString(),
        theme.textSecondary, smallFont);

    if (m_writable) {
        painter->setOpacity(index.data(ClassSubjectRowsModel::BusyRole).toBool() ? 0.4 : 1.0);
        const QRect assign = buttonRect(option.rect, option.font, AssignButton);
        glyph(painter, QRect(assign.left() + 6, assign.top(), 24, assign.height()),
              QStringLiteral("person_add"), theme.primary, 18);
        painter->setFont(scaled(option.font, 0.95, true));
        painter->setPen(theme.primary);
        painter->drawText(assign.adjusted(30, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, kAssignText);
        glyph(painter, buttonRect(option.rect, option.font, RemoveButton), QStringLiteral("delete_outline"),
              theme.error, 20);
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
