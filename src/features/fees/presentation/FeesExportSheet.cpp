/*
 * Lays out a title, a note and one flat button per option, with the icon and texts placed as child
 * widgets inside the button. The position of an option in the given list is its identity
 * throughout: it numbers the button's object name, its place in m_buttons and the value sent with
 * chosen, so the caller must read the row against a list in the same order.
 */
#include "features/fees/presentation/FeesExportSheet.h"

#include "features/fees/presentation/FeesPageParts.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/DialogChrome.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kSheetWidth = 560;
constexpr int kRowHeight = 60;

// Lets mouse events through to the widget beneath, so that a press on a row's text counts as a
// press on its button, and shows the text literally even if it holds markup.
QLabel* passive(QLabel* label) {
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

FeesExportSheet::FeesExportSheet(QWidget* context, const QList<Option>& options)
    : OverlayDialog(context, kSheetWidth) {
    setObjectName(QStringLiteral("feesExportSheet"));
    QVBoxLayout* layout = panelLayout();
    // No automatic spacing: the gaps between the parts are the explicit addSpacing calls, and the
    // option rows touch each other.
    layout->setSpacing(0);
    auto* title = passive(new QLabel(QStringLiteral("Authorized Financial Data Exports"), panel()));
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    layout->addWidget(title);
    layout->addSpacing(6);
    auto* note =
        passive(new QLabel(QStringLiteral("Multi-format export (CSV, Excel XLSX, PDF) with automatic "
                                          "CWE-1236 formula sanitization and tenant isolation."),
                           panel()));
    note->setWordWrap(true);
    themedstyle::set(note, [](const ThemeColors& theme) {
        return QStringLiteral("color: %1; font-size: 12px;").arg(AppTheme::css(theme.textSecondary));
    });
    layout->addWidget(note);
    layout->addSpacing(10);
    layout->addWidget(dialogchrome::divider(panel()));

    for (int row = 0; row < options.size(); ++row) {
        const Option& option = options.at(row);
        auto* button = new QPushButton(panel());
        button->setObjectName(QStringLiteral("feesExportOption%1").arg(row));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedHeight(kRowHeight);
        // The button has no text of its own, only child labels, so a screen reader needs the title
        // given here.
        button->setAccessibleName(option.title);
        auto* line = new QHBoxLayout(button);
        line->setContentsMargins(8, 6, 8, 6);
        line->setSpacing(16);
        auto* icon = dialogchrome::iconLabel(option.icon, ThemedColour::fixed(option.colour), 24, button);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* heading = passive(new QLabel(option.title, button));
        heading->setStyleSheet(QStringLiteral("font-size: 14px;"));
        auto* subtitle = passive(new QLabel(option.subtitle, button));
        subtitle->setObjectName(QStringLiteral("feesExportSubtitle"));
        themedstyle::set(subtitle, [](const ThemeColors& theme) {
            return QStringLiteral("color: %1; font-size: 12px;").arg(AppTheme::css(theme.textSecondary));
        });
        texts->addWidget(heading);
        texts->addWidget(subtitle);
        line->addLayout(texts, 1);
        layout->addWidget(button);
        m_buttons.append(button);
        // The sheet is accepted before the signal goes out, so a listener that opens its own
        // dialog, as the export confirmation does, finds this one already dismissed.
        connect(button, &QPushButton::clicked, this, [this, row] {
            accept();
            emit chosen(row);
        });
    }
}
