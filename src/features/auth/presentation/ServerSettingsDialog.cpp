/*
 * Builds the dialog's panel from top to bottom and connects its controls to the handlers.
 * m_selectedServerUrl is the state they share: a card click changes it through selectPreset, and
 * both the connection test and the apply step read it when they start. Applying points the client
 * at the address, waits for it to be stored, then emits applied and closes the dialog. A store
 * that throws ends the run before the signal, so the dialog stays open for another try or a
 * cancel.
 */
#include "features/auth/presentation/ServerSettingsDialog.h"

#include "core/di/ServiceLocator.h"
#include "core/network/ApiConstants.h"
#include "core/network/DioClient.h"
#include "core/storage/SecureStorageService.h"
#include "features/auth/presentation/ConnectionTestRow.h"
#include "features/auth/presentation/ServerPresetList.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcServerDialog, "app.auth.serverdialog")

ServerSettingsDialog::ServerSettingsDialog(QWidget* anchor, const QString& currentServerUrl)
    : OverlayDialog(anchor, 528)
    , m_selectedServerUrl(currentServerUrl) {
    setObjectName(QStringLiteral("ServerSettingsDialog"));
    const QColor blue = QColor::fromRgba(AppTheme::kSeed);
    panelLayout()->addWidget(buildHeader(QStringLiteral("settings_ethernet"), ThemedColour::fixed(blue),
                                         QStringLiteral("Backend Server Configuration"),
                                         QStringLiteral("Select primary cloud server or failover gateway"),
                                         false));

    auto* caption = new QLabel(QStringLiteral("AVAILABLE ENVIRONMENTS"), panel());
    caption->setProperty("role", "caption");
    panelLayout()->addSpacing(4);
    panelLayout()->addWidget(caption);

    // The address handed in may match no preset. Then no card is marked, yet testing and applying
    // still use that address until a card is clicked.
    m_presetList = new ServerPresetList(serverPresets(), QStringLiteral("2px"), panel());
    m_presetList->setSelectedUrl(m_selectedServerUrl);
    panelLayout()->addWidget(m_presetList);

    m_test = new ConnectionTestRow(panel());
    panelLayout()->addSpacing(2);
    panelLayout()->addWidget(m_test);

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
    m_applyButton->setIcon(AppIcons::icon(QStringLiteral("check"), &ThemeColors::onPrimary));
    actions->addWidget(m_applyButton);
    panelLayout()->addSpacing(6);
    panelLayout()->addLayout(actions);

    connect(m_cancelButton, &QPushButton::clicked, this, &OverlayDialog::reject);
    connect(m_presetList, &ServerPresetList::presetClicked, this, &ServerSettingsDialog::selectPreset);
    // The returned task is dropped here. A QCoro task starts running at once and carries on
    // without its handle, so the click handler returns at the first suspension.
    connect(m_test, &ConnectionTestRow::testRequested, this, [this] { testConnection(); });
    connect(m_applyButton, &QPushButton::clicked, this, [this] { applyAndConnect(); });
}

bool ServerSettingsDialog::isTesting() const {
    return m_test->isTesting();
}

std::optional<QString> ServerSettingsDialog::pingMessage() const {
    return m_test->message();
}

std::optional<bool> ServerSettingsDialog::pingSuccess() const {
    return m_test->success();
}

QPushButton* ServerSettingsDialog::testButton() const {
    return m_test->button();
}

QList<QFrame*> ServerSettingsDialog::presetCards() const {
    return m_presetList->cards();
}

void ServerSettingsDialog::selectPreset(int index) {
    const QList<ServerPreset>& presets = m_presetList->presets();
    // With three presets, indexes 0 to 2 pass; -1 and 3 leave the selection, the marked card and
    // the test result untouched.
    if (index < 0 || index >= presets.size())
        return;
    m_selectedServerUrl = presets.at(index).url;
    m_presetList->setSelectedUrl(m_selectedServerUrl);
    // An earlier test result was about the previous address and would mislead beside the new one.
    m_test->clear();
}

QCoro::Task<> ServerSettingsDialog::testConnection() {
    return m_test->run(m_selectedServerUrl, ConnectionTest::kLoginDialogTimeout);
}

QCoro::Task<> ServerSettingsDialog::applyAndConnect() {
    // The dialog can be destroyed while the store is awaited. The pointer turns null then, and
    // must be checked before any member is used after the await.
    QPointer<ServerSettingsDialog> self(this);
    // One sanitized form goes to the client, the storage and the signal, so the three agree;
    // m_selectedServerUrl keeps the preset's own text, which the cards are matched against.
    const QString address = ApiConstants::sanitizeBaseUrl(m_selectedServerUrl);
    ServiceLocator& locator = ServiceLocator::instance();
    try {
        // An unregistered service is skipped, not treated as a failure: applied is still emitted
        // and the dialog still closes.
        if (locator.isRegistered<DioClient>())
            sl<DioClient>().updateBaseUrl(address);
        if (locator.isRegistered<SecureStorageService>()) {
            auto slTask = sl<SecureStorageService>().saveServerUrl(address);
            co_await std::move(slTask);
        }
    } catch (const std::exception& e) {
        // The client keeps the new address for this run; the stored one stays as it was.
        qCWarning(lcServerDialog) << "Storing the server address failed:" << e.what();
        co_return;
    }
    if (!self)
        co_return;
    emit applied(address);
    // A slot connected to applied may itself have deleted or finished the dialog, hence the second
    // check.
    if (self && !isFinished())
        accept();
}
