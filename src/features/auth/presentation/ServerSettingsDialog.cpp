#include "features/auth/presentation/ServerSettingsDialog.h"

#include "app/theme/AppIcons.h"
#include "app/theme/AppTheme.h"
#include "app/widgets/ProgressRing.h"
#include "core/di/ServiceLocator.h"
#include "core/network/ApiConstants.h"
#include "core/network/DioClient.h"
#include "core/storage/SecureStorageService.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcServerDialog, "app.auth.serverdialog")

namespace {
QString css(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}
QColor alpha(QColor c, int a) {
    c.setAlpha(a);
    return c;
}
} // namespace

ServerSettingsDialog::ServerSettingsDialog(QWidget* anchor, const QString& currentServerUrl)
    : OverlayDialog(anchor, 528)
    , m_selectedServerUrl(currentServerUrl)
    , m_presets(serverPresets()) {
    setObjectName(QStringLiteral("ServerSettingsDialog"));
    const ThemeColors& c = AppTheme::current();
    const QColor blue = QColor::fromRgba(AppTheme::kSeed);
    panelLayout()->addWidget(
        buildHeader(QStringLiteral("settings_ethernet"), blue, QStringLiteral("Backend Server Configuration"),
                    QStringLiteral("Select primary cloud server or failover gateway"), false));

    auto* caption = new QLabel(QStringLiteral("AVAILABLE ENVIRONMENTS"), panel());
    caption->setProperty("role", "caption");
    panelLayout()->addSpacing(4);
    panelLayout()->addWidget(caption);

    for (int i = 0; i < m_presets.size(); ++i) {
        const ServerPreset& preset = m_presets.at(i);
        auto* card = new QFrame(panel());
        card->setObjectName(QStringLiteral("presetCard%1").arg(i));
        card->setCursor(Qt::PointingHandCursor);
        card->setProperty("presetIndex", i);
        card->installEventFilter(this);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(12);
        auto* radio = new QLabel(card);
        radio->setFixedSize(20, 20);
        radio->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_radios.append(radio);
        row->addWidget(radio, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(3);
        auto* titleRow = new QHBoxLayout;
        titleRow->setSpacing(8);
        auto* label = new QLabel(preset.label, card);
        label->setStyleSheet(QStringLiteral("font-weight: 700; background: transparent; border: none;"));
        titleRow->addWidget(label);
        const bool recommended = preset.isRecommended();
        const QColor badgeColor = recommended ? c.success : c.primary;
        auto* badge =
            new QLabel(recommended ? QStringLiteral("Recommended") : QStringLiteral("Failover"), card);
        badge->setObjectName(QStringLiteral("presetBadge"));
        badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border: none; border-radius: 6px; "
                                            "padding: 2px 8px; font-size: 11px; font-weight: 700;")
                                 .arg(css(badgeColor), css(alpha(badgeColor, 34))));
        titleRow->addWidget(badge);
        titleRow->addStretch(1);
        texts->addLayout(titleRow);
        auto* description = new QLabel(preset.description, card);
        description->setWordWrap(true);
        description->setStyleSheet(
            QStringLiteral("color: %1; font-size: 12px; background: transparent; border: none;")
                .arg(css(c.textMuted)));
        texts->addWidget(description);
        row->addLayout(texts, 1);
        for (QWidget* child : card->findChildren<QWidget*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_cards.append(card);
        panelLayout()->addWidget(card);
    }

    auto* testRow = new QHBoxLayout;
    testRow->setSpacing(12);
    m_testButton = new QPushButton(QStringLiteral("Test Connection"), panel());
    m_testButton->setObjectName(QStringLiteral("testConnectionButton"));
    m_testButton->setProperty("variant", "outlined");
    m_testButton->setCursor(Qt::PointingHandCursor);
    m_testButton->setIcon(AppIcons::icon(QStringLiteral("network_ping"), c.primary));
    m_testRing = new ProgressRing(14, c.primary, m_testButton);
    m_testRing->hide();
    testRow->addWidget(m_testButton, 0);
    m_resultBox = new QFrame(panel());
    m_resultBox->setObjectName(QStringLiteral("pingResult"));
    auto* resultRow = new QHBoxLayout(m_resultBox);
    resultRow->setContentsMargins(10, 6, 10, 6);
    resultRow->setSpacing(6);
    m_resultIcon = new QLabel(m_resultBox);
    resultRow->addWidget(m_resultIcon);
    m_resultText = new QLabel(m_resultBox);
    m_resultText->setObjectName(QStringLiteral("pingMessage"));
    m_resultText->setMinimumWidth(0);
    m_resultText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    resultRow->addWidget(m_resultText, 1);
    testRow->addWidget(m_resultBox, 1);
    testRow->addStretch(0);
    panelLayout()->addSpacing(2);
    panelLayout()->addLayout(testRow);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), panel());
    m_cancelButton->setProperty("variant", "text");
    m_cancelButton->setCursor(Qt::PointingHandCursor);
    actions->addWidget(m_cancelButton);
    // "&&" shows one ampersand; a single one would become a mnemonic.
    m_applyButton = new QPushButton(QStringLiteral("Apply && Connect"), panel());
    m_applyButton->setObjectName(QStringLiteral("applyButton"));
    m_applyButton->setProperty("variant", "filled");
    m_applyButton->setCursor(Qt::PointingHandCursor);
    m_applyButton->setIcon(AppIcons::icon(QStringLiteral("check"), c.onPrimary));
    actions->addWidget(m_applyButton);
    panelLayout()->addSpacing(6);
    panelLayout()->addLayout(actions);

    connect(m_cancelButton, &QPushButton::clicked, this, &OverlayDialog::reject);
    connect(m_testButton, &QPushButton::clicked, this, [this] { testConnection(); });
    connect(m_applyButton, &QPushButton::clicked, this, [this] { applyAndConnect(); });
    refresh();
}

bool ServerSettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const QVariant index = watched->property("presetIndex");
        if (index.isValid()) {
            selectPreset(index.toInt());
            return true;
        }
    }
    return OverlayDialog::eventFilter(watched, event);
}

void ServerSettingsDialog::selectPreset(int index) {
    if (index < 0 || index >= m_presets.size())
        return;
    m_selectedServerUrl = m_presets.at(index).url;
    m_pingMessage.reset();
    m_pingSuccess.reset();
    refresh();
}

void ServerSettingsDialog::refresh() {
    const ThemeColors& c = AppTheme::current();
    const QColor blue = c.dark ? QColor::fromRgba(0xFF4589FF) : QColor::fromRgba(AppTheme::kSeed);
    for (int i = 0; i < m_cards.size(); ++i) {
        const bool selected = m_presets.at(i).url == m_selectedServerUrl;
        m_cards[i]->setProperty("selected", selected);
        m_cards[i]->setStyleSheet(
            QStringLiteral("#%1 { background: %2; border: %3 solid %4; border-radius: 12px; }")
                .arg(m_cards[i]->objectName(),
                     selected ? css(alpha(blue, c.dark ? 36 : 16)) : QStringLiteral("transparent"),
                     selected ? QStringLiteral("2px") : QStringLiteral("1px"),
                     selected ? css(blue) : css(c.divider)));
        m_radios[i]->setPixmap(AppIcons::pixmap(
            selected ? QStringLiteral("radio_button_checked") : QStringLiteral("radio_button_unchecked"),
            selected ? blue : c.textMuted, 20, AppIcons::Style::Filled, devicePixelRatioF()));
    }
    m_testButton->setEnabled(!m_isTesting);
    m_testButton->setText(m_isTesting ? QStringLiteral("Testing...") : QStringLiteral("Test Connection"));
    m_testButton->setIcon(m_isTesting ? QIcon() : AppIcons::icon(QStringLiteral("network_ping"), c.primary));
    m_testRing->setVisible(m_isTesting);
    m_testRing->move(14, (m_testButton->sizeHint().height() - 14) / 2);

    m_resultBox->setVisible(m_pingMessage.has_value());
    if (m_pingMessage) {
        const bool ok = m_pingSuccess.value_or(false);
        const QColor colour = ok ? c.success : c.error;
        m_resultBox->setStyleSheet(
            QStringLiteral("#pingResult { background: %1; border: 1px solid %2; border-radius: 8px; }")
                .arg(css(alpha(colour, 26)), css(alpha(colour, 120))));
        m_resultIcon->setPixmap(
            AppIcons::pixmap(ok ? QStringLiteral("check_circle") : QStringLiteral("error"), colour, 16,
                             AppIcons::Style::Filled, devicePixelRatioF()));
        m_resultText->setStyleSheet(
            QStringLiteral("color: %1; font-size: 12px; font-weight: 600; background: transparent;")
                .arg(css(colour)));
        const QFontMetrics metrics(m_resultText->font());
        m_resultText->setText(metrics.elidedText(*m_pingMessage, Qt::ElideRight, 260));
        m_resultText->setToolTip(*m_pingMessage);
    }
}

QCoro::Task<> ServerSettingsDialog::testConnection() {
    if (m_isTesting)
        co_return;
    QPointer<ServerSettingsDialog> self(this);
    m_isTesting = true;
    m_pingMessage.reset();
    m_pingSuccess.reset();
    refresh();
    const ConnectionTestResult result = co_await ConnectionTest::run(m_selectedServerUrl, m_timeout);
    if (!self || isFinished())
        co_return;
    m_isTesting = false;
    m_pingSuccess = result.success;
    m_pingMessage = result.message;
    refresh();
}

QCoro::Task<> ServerSettingsDialog::applyAndConnect() {
    QPointer<ServerSettingsDialog> self(this);
    const QString address = ApiConstants::sanitizeBaseUrl(m_selectedServerUrl);
    ServiceLocator& locator = ServiceLocator::instance();
    try {
        if (locator.isRegistered<DioClient>())
            sl<DioClient>().updateBaseUrl(address);
        if (locator.isRegistered<SecureStorageService>())
            co_await sl<SecureStorageService>().saveServerUrl(address);
    } catch (const std::exception& e) {
        // The client keeps the new address for this run; the stored one stays as it was.
        qCWarning(lcServerDialog) << "Storing the server address failed:" << e.what();
        co_return;
    }
    if (!self)
        co_return;
    emit applied(address);
    if (self && !isFinished())
        accept();
}
