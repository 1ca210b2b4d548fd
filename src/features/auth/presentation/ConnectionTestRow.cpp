/*
 * Draws a button and a result box from three fields: whether a test is running, its message and
 * its success. A click only emits testRequested; the owner answers by calling run with an address.
 * run and clear change the fields and then call refresh, which derives the whole look from them.
 * The theme callback calls refresh as well, so a result already on show is recoloured without a
 * new test.
 */
#include "features/auth/presentation/ConnectionTestRow.h"

#include "features/auth/data/ServerPresets.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/AppThemeController.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/ProgressRing.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {
constexpr int kRingSize = 14;
} // namespace

ConnectionTestRow::ConnectionTestRow(QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_button = new QPushButton(QStringLiteral("Test Connection"), this);
    m_button->setObjectName(QStringLiteral("testConnectionButton"));
    m_button->setProperty("variant", "outlined");
    m_button->setCursor(Qt::PointingHandCursor);
    // The button keeps its own width; the result takes the rest of the row.
    m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The ring is a child of the button but in no layout, so refresh has to position it by hand.
    m_ring = new ProgressRing(kRingSize, &ThemeColors::primary, m_button);
    m_ring->hide();
    row->addWidget(m_button);
    m_resultBox = new QFrame(this);
    m_resultBox->setObjectName(QStringLiteral("pingResult"));
    auto* resultRow = new QHBoxLayout(m_resultBox);
    resultRow->setContentsMargins(10, 6, 10, 6);
    resultRow->setSpacing(6);
    m_resultIcon = new QLabel(m_resultBox);
    resultRow->addWidget(m_resultIcon);
    m_resultText = new QLabel(m_resultBox);
    m_resultText->setObjectName(QStringLiteral("pingMessage"));
    m_resultText->setMinimumWidth(0);
    // A long message wraps inside the box rather than being cut off.
    m_resultText->setWordWrap(true);
    // An ignored width lets the label be narrower than its text asks for, so a long message cannot
    // widen the row.
    m_resultText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    resultRow->addWidget(m_resultText, 1);
    row->addWidget(m_resultBox, 1);
    row->addStretch(0);

    connect(m_button, &QPushButton::clicked, this, &ConnectionTestRow::testRequested);
    themedstyle::follow(this, [this](const ThemeColors&) { refresh(); });
}

QCoro::Task<> ConnectionTestRow::run(QString address, std::chrono::milliseconds timeout) {
    if (m_isTesting)
        co_return;
    // The row may be destroyed while the test is awaited. The pointer is then null, and the
    // coroutine must leave before it touches a member.
    QPointer<ConnectionTestRow> self(this);
    m_isTesting = true;
    // Dropping the old result first hides the box, so an earlier outcome never stands beside a
    // running test.
    m_message.reset();
    m_success.reset();
    refresh();
    auto runTask = ConnectionTest::run(address, timeout);
    const ConnectionTestResult result = co_await std::move(runTask);
    if (!self)
        co_return;
    m_isTesting = false;
    m_success = result.success;
    m_message = result.message;
    refresh();
}

// This does not stop a running test: m_isTesting stays set, and that test's result still appears
// when it ends.
void ConnectionTestRow::clear() {
    m_message.reset();
    m_success.reset();
    refresh();
}

void ConnectionTestRow::refresh() {
    const ThemeColors& c = AppTheme::current();
    m_button->setEnabled(!m_isTesting);
    m_button->setText(m_isTesting ? QStringLiteral("Testing...") : QStringLiteral("Test Connection"));
    m_button->setIcon(m_isTesting ? QIcon()
                                  : AppIcons::icon(QStringLiteral("network_ping"), &ThemeColors::primary));
    m_ring->setColor(&ThemeColors::primary);
    m_ring->setVisible(m_isTesting);
    // Centres the ring vertically: with a hint height of 34 and a ring of 14, y is 10.
    m_ring->move(kRingSize, (m_button->sizeHint().height() - kRingSize) / 2);

    m_resultBox->setVisible(m_message.has_value());
    if (!m_message)
        return;
    const bool ok = m_success.value_or(false);
    const QColor colour = ok ? c.success : c.error;
    // The id selector keeps the border and ground off the labels inside the box, which would
    // otherwise inherit the rule.
    m_resultBox->setStyleSheet(
        QStringLiteral("#pingResult { background: %1; border: 1px solid %2; border-radius: 8px; }")
            .arg(AppTheme::css(AppTheme::withAlpha(colour, 26)),
                 AppTheme::css(AppTheme::withAlpha(colour, 120))));
    m_resultIcon->setPixmap(AppIcons::pixmap(ok ? QStringLiteral("check_circle") : QStringLiteral("error"),
                                             colour, 16, AppIcons::Style::Filled, devicePixelRatioF()));
    m_resultText->setStyleSheet(
        QStringLiteral("color: %1; font-size: 12px; font-weight: 600; background: transparent;")
            .arg(AppTheme::css(colour)));
    m_resultText->setText(*m_message);
}
