#include "app/widgets/shell/QuickFindDialog.h"

#include "app/theme/AppIcons.h"
#include "app/theme/AppTheme.h"
#include "app/widgets/shell/FlowLayout.h"
#include "app/widgets/shell/QuickFindRules.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QColor kIndigo = QColor::fromRgba(0xFF4F46E5);
}

QuickFindDialog* QuickFindDialog::open(QWidget* parent, std::function<void(const ShellCommand&)> onChosen) {
    auto* dialog = new QuickFindDialog(parent, std::move(onChosen));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->QDialog::open();
    dialog->m_search->setFocus();
    return dialog;
}

QuickFindDialog::QuickFindDialog(QWidget* parent, std::function<void(const ShellCommand&)> onChosen)
    : QDialog(parent)
    , m_onChosen(std::move(onChosen)) {
    const ThemeColors& theme = AppTheme::current();
    const QColor background = theme.dark ? QColor::fromRgba(0xFF1E293B) : QColor(Qt::white);
    setObjectName(QStringLiteral("QuickFindDialog"));
    setWindowTitle(QStringLiteral("Quick Find"));
    setStyleSheet(
        QStringLiteral("#QuickFindDialog { background: %1; border-radius: 16px; }"
                       "QLineEdit { border-radius: 10px; padding-left: 34px; }"
                       "QPushButton[chip=\"true\"] { border-radius: 14px; padding: 5px 12px; font-size: 11px;"
                       " font-weight: 600; }")
            .arg(background.name()));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 24);
    layout->setSpacing(16);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto* glyph = new QLabel(this);
    glyph->setPixmap(AppIcons::pixmap(QStringLiteral("search"), kIndigo, 20, AppIcons::Style::Filled,
                                      devicePixelRatioF()));
    titleRow->addWidget(glyph);
    auto* title = new QLabel(QStringLiteral("Quick Find"), this);
    QFont titleFont = title->font();
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    title->setFont(titleFont);
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);

    auto* body = new QWidget(this);
    body->setFixedWidth(420);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(12);
    m_search = new QLineEdit(body);
    m_search->setObjectName(QStringLiteral("quickFindBox"));
    m_search->setPlaceholderText(QStringLiteral("Search modules, students, classes, settings..."));
    m_search->addAction(AppIcons::icon(QStringLiteral("search"), theme.textMuted),
                        QLineEdit::LeadingPosition);
    m_search->setStyleSheet(QStringLiteral("padding-left: 6px;"));
    connect(m_search, &QLineEdit::returnPressed, this,
            [this] { choose(QuickFindRules::commandForQuery(m_search->text())); });
    bodyLayout->addWidget(m_search);

    auto* chips = new QWidget(body);
    auto* flow = new FlowLayout(chips, 8);
    for (const QuickFindRules::Chip& chip : QuickFindRules::chips()) {
        auto* button = new QPushButton(AppIcons::icon(chip.glyph, theme.primary), chip.label, chips);
        button->setProperty("chip", true);
        button->setIconSize(QSize(14, 14));
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(false);
        const ShellCommand command = chip.command;
        connect(button, &QPushButton::clicked, this, [this, command] { choose(command); });
        flow->addWidget(button);
        m_chips.append(button);
    }
    bodyLayout->addWidget(chips);
    layout->addWidget(body);
}

void QuickFindDialog::choose(const ShellCommand& command) {
    // Close first; the command then runs against the shell, not this dialog.
    const auto onChosen = m_onChosen;
    accept(); // deletion is deferred, so the callback may still be run from here
    if (onChosen)
        onChosen(command);
}
