#include "features/library/presentation/StatusBanner.h"

#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

StatusBanner::StatusBanner(QWidget* parent)
    : QFrame(parent)
    , m_text(new QLabel)
    , m_close(new QToolButton) {
    const ThemeColors& theme = AppTheme::current();
    setObjectName(QStringLiteral("statusBanner"));
    setStyleSheet(QStringLiteral("QFrame#statusBanner { background: %1; border-radius: 8px; }")
                      .arg(AppTheme::tint(theme.primary)));
    auto* layout = new QHBoxLayout(this);
    auto* icon = new QLabel;
    icon->setPixmap(AppIcons::pixmap(QStringLiteral("info"), theme.primary, 20));
    layout->addWidget(icon);
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    layout->addWidget(m_text, 1);
    m_close->setIcon(AppIcons::icon(QStringLiteral("close"), theme.textMuted));
    m_close->setAutoRaise(true);
    layout->addWidget(m_close);
    connect(m_close, &QToolButton::clicked, this, [this] { setMessage(std::nullopt); });
    hide();
}

void StatusBanner::setMessage(std::optional<QString> message) {
    m_message = std::move(message);
    m_text->setText(m_message.value_or(QString()));
    setVisible(m_message.has_value());
}
