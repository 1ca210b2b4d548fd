/*
 * Small builders shared by the fees tabs and dialogs. The text helpers pass days through
 * display::day, so a date reads alike in a table row, a period line and a details dialog.
 * profileRow builds one label and value line and names the value label after its caption, which
 * lets a dialog find that label later and change its text in place. Nothing here keeps state
 * between calls.
 */
#include "features/fees/presentation/FeesPageParts.h"

#include "core/utils/DisplayText.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemedStyle.h"

#include <QHBoxLayout>
#include <QLabel>

namespace feesparts {

StatusTone statusTone(InvoiceStatus status) {
    // The leading :: picks the global function that takes the status word, not this overload for
    // InvoiceStatus.
    return ::statusTone(QStringView(status.code()));
}

FeeRowContent::Chip statusChip(const QString& text, const StatusTone& tone) {
    return {text, tone.ink, tone.ground};
}

QString dateText(const QDateTime& value) {
    return display::day(value);
}

QString periodText(const QString& start, const QString& end) {
    if (start.isEmpty() && end.isEmpty())
        return {};
    // With only a start of 2025-03-05 the text is "Period: from 05-Mar-2025"; with only an end it
    // begins "Period: until".
    if (end.isEmpty())
        return QStringLiteral("Period: from ") + display::day(QStringView(start));
    if (start.isEmpty())
        return QStringLiteral("Period: until ") + display::day(QStringView(end));
    return QStringLiteral("Period: ") + display::day(QStringView(start)) + QStringLiteral(" to ") +
           display::day(QStringView(end));
}

QWidget* profileRow(const QString& label, const QString& value, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    auto* name = new QLabel(label, row);
    name->setTextFormat(Qt::PlainText);
    themedstyle::set(name, [](const ThemeColors& theme) {
        return QStringLiteral("color: %1; font-size: 12px;").arg(AppTheme::css(theme.textSecondary));
    });
    auto* shown = new QLabel(value, row);
    shown->setObjectName(QStringLiteral("value:") + label);
    // Names and notes are typed by people, so plain text keeps a value such as "<b>" readable
    // instead of rendering it as markup.
    shown->setTextFormat(Qt::PlainText);
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    shown->setWordWrap(true);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    shown->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 600;"));
    layout->addWidget(name);
    // The stretch gives the value all the spare width, so a long note wraps there while the label
    // keeps its own size.
    layout->addWidget(shown, 1);
    return row;
}

} // namespace feesparts
