/*
 * Builds the two centred messages a list can show in place of rows: a failed read with a retry
 * button, and an empty list with an optional action. Both start from centredColumn() and pass
 * button clicks on as signals, leaving the reaction to the owner. The failure state also refits
 * itself on each resize and each new message: fitIcon() hides the icon when the column is too
 * tall, and the scroll area around the content takes what still does not fit.
 */
#include "ui/widgets/ListStates.h"

#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/FittingScrollArea.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kEmptyGlyph = 64;

// Adds just the upper stretch. The caller adds an equal one after its last widget; without it the
// contents would sit at the bottom instead of the middle.
QVBoxLayout* centredColumn(QWidget* page) {
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(10);
    column->addStretch(1);
    return column;
}

QPushButton* stateButton(const QString& glyph, const QString& text, const char* variant, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setProperty("variant", QString::fromLatin1(variant));
    // The icon colour has to suit the button's ground: "filled" takes onPrimary, and any other
    // variant takes onPrimaryContainer.
    button->setIcon(AppIcons::icon(glyph, QString::fromLatin1(variant) == QLatin1String("filled")
                                              ? &ThemeColors::onPrimary
                                              : &ThemeColors::onPrimaryContainer));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
} // namespace

RetryState::RetryState(const QString& title, const QString& buttonText, QWidget* parent)
    : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget;
    QVBoxLayout* column = centredColumn(m_content);
    m_icon = dialogchrome::iconLabel(QStringLiteral("cloud_off"), &ThemeColors::error, 56, m_content);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_title = dialogchrome::textLabel(title, m_content, 3, 700);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    m_message = dialogchrome::textLabel(QString(), m_content, -1, 400, true);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    column->addWidget(m_message);
    m_retry = stateButton(QStringLiteral("refresh"), buttonText, "filled", m_content);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    outer->addWidget(fittingScrollArea(m_content, this));
    connect(m_retry, &QPushButton::clicked, this, &RetryState::retryRequested);
}

// Tests the icon's own hidden flag, not isVisible(), so the answer also holds while the whole
// state is on a page that is not showing.
bool RetryState::isIconShown() const {
    return !m_icon->isHidden();
}

void RetryState::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitIcon();
}

// The icon only decorates: where the state is too low for everything, it leaves its room to the
// heading, the reason and the button.
void RetryState::fitIcon() {
    QLayout* column = m_content->layout();
    // The icon's height plus the one gap that goes away with it, since a layout skips hidden
    // widgets. For a 56-pixel icon and a spacing of 10 that is 66.
    const int iconRoom = m_icon->sizeHint().height() + column->spacing();
    const int room = qMax(width(), 1);
    // The wrapped labels grow taller as the width shrinks, so the height is asked for at the
    // present width.
    int wanted =
        column->hasHeightForWidth() ? column->totalHeightForWidth(room) : column->minimumSize().height();
    // Measures as if the icon were shown, whatever its present state. If the rest needs 200 and
    // the height is 250, a hidden icon gives 200 + 66 = 266 and stays hidden; without the addition
    // it would come back and be hidden again at the next fit.
    if (m_icon->isHidden())
        wanted += iconRoom;
    m_icon->setHidden(wanted > height());
}

void RetryState::setMessage(const QString& message) {
    m_message->setText(message);
    // A longer or shorter text changes the height needed without any resize event.
    fitIcon();
}

QString RetryState::message() const {
    return m_message->text();
}

QString RetryState::title() const {
    return m_title->text();
}

ActionEmptyState::ActionEmptyState(const QString& glyph, const QString& title, const QString& message,
                                   const QString& actionText, QWidget* parent)
    : QWidget(parent) {
    QVBoxLayout* column = centredColumn(this);
    m_glyph = dialogchrome::iconLabel(glyph, &ThemeColors::textMuted, kEmptyGlyph, this);
    column->addWidget(m_glyph, 0, Qt::AlignHCenter);
    m_title = dialogchrome::textLabel(title, this, 3, 700);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    // Hidden rather than left blank, so an empty line takes neither height nor spacing. The label
    // exists in any case, which lets setTitle() bring it back later.
    m_title->setVisible(!title.isEmpty());
    column->addWidget(m_title);
    m_message = dialogchrome::textLabel(message, this, -1, 400, true);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setVisible(!message.isEmpty());
    column->addWidget(m_message);
    // Without an action text m_action stays null, so users of actionButton() must check it.
    if (!actionText.isEmpty()) {
        m_action = stateButton(QStringLiteral("add"), actionText, "tonal", this);
        column->addWidget(m_action, 0, Qt::AlignHCenter);
        connect(m_action, &QPushButton::clicked, this, &ActionEmptyState::actionRequested);
    }
    column->addStretch(1);
}

QString ActionEmptyState::title() const {
    return m_title->text();
}

void ActionEmptyState::setTitle(const QString& title) {
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
}

QString ActionEmptyState::message() const {
    return m_message->text();
}

void ActionEmptyState::setMessage(const QString& message) {
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
}

void ActionEmptyState::setGlyph(const QString& glyph, const ThemedColour& color) {
    // Passes the constructor's size again, so that changing the glyph does not change the layout.
    AppIcons::show(m_glyph, glyph, color, kEmptyGlyph);
}
