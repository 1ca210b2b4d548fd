/*
 * Builds the sign-in card and redraws it from two sources: the authentication state, handed to
 * applyAuthState, and the stored server address, read asynchronously by loadSavedServerUrl. A
 * sign-in starts at the button or the Enter key, passes the checks in submit and leaves as
 * loginSubmitted, which the constructor wires to AuthBloc; the answer comes back as a state
 * change. While m_keyringNotice is set the server is unknown, so submit first reads the address
 * again through submitOnceServerKnown. The error box, the field errors and the progress ring are
 * created late, so code that uses them must build them or test for null first.
 */
#include "features/auth/presentation/LoginPage.h"

#include "core/constants/ProductName.h"
#include "core/di/ServiceLocator.h"
#include "core/navigation/Navigation.h"
#include "core/network/ApiConstants.h"
#include "core/network/DioClient.h"
#include "core/storage/SecureStorageService.h"
#include "features/auth/data/ServerPresets.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/auth/presentation/LoginInfoDialogs.h"
#include "features/auth/presentation/ServerSettingsDialog.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/AppThemeController.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/CustomWindowTitleBar.h"
#include "ui/widgets/ProgressRing.h"
#include "ui/widgets/SnackBar.h"
#include "ui/window/AfterFirstFrame.h"

#include <QAction>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcLogin, "app.auth.login")

namespace {

// source.size() counts device pixels, but once `out` carries the pixel ratio the painter works in
// logical units. The clip therefore takes size and radius unscaled, 44 and 12 for the page's logo,
// on every screen.
QPixmap roundedLogo(int size, int radius, qreal dpr) {
    const QPixmap source = AppIcons::appPixmap(size, dpr);
    QPixmap out(source.size());
    out.setDevicePixelRatio(dpr);
    // A new pixmap starts with undefined contents; without the fill the corners outside the clip
    // would show them.
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, size, size), radius, radius);
    p.setClipPath(clip);
    p.drawPixmap(0, 0, source);
    return out;
}

// A style sheet rule that selects on a dynamic property is matched when the widget is polished, so
// a property changed later has no visible effect until this runs.
void repolish(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

QLabel* fieldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 600;"));
    return label;
}

// Starts hidden, so an unused error label takes no room in the card's layout.
QLabel* fieldError(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setProperty("role", "fieldError");
    label->hide();
    return label;
}

// An empty message means the field is valid: the label is hidden and the "invalid" mark removed,
// so one call both raises and withdraws an error. The repolish comes last because it has to see
// the new property value.
void setFieldInvalid(QLineEdit* field, QLabel* error, const QString& message) {
    error->setText(message);
    error->setVisible(!message.isEmpty());
    field->setProperty("invalid", !message.isEmpty());
    repolish(field);
}

} // namespace

// The order matters: applyTheme and loadSavedServerUrl use the card's widgets without testing
// them, so buildCard must have run before either can be reached. Without a registered AuthBloc the
// page is still built, but loginSubmitted is then connected to nothing here.
LoginPage::LoginPage(QWidget* parent)
    : QWidget(parent)
    , m_currentServerUrl(ApiConstants::baseUrl()) {
    setObjectName(QStringLiteral("LoginPage"));
    setProperty("role", "page");
    setAttribute(Qt::WA_StyledBackground);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_titleBar = new CustomWindowTitleBar(ProductName::windowTitle(), false, this);
    layout->addWidget(m_titleBar);

    auto* scroll = new QScrollArea(this);
    scroll->setProperty("role", "page");
    scroll->setFrameShape(QFrame::NoFrame);
    // The area grows with the viewport, which gives the stretches room to centre the card; a
    // window too small for the card scrolls instead of squeezing it.
    scroll->setWidgetResizable(true);
    // Built where it is shown: widgets moved into another parent are restyled, every one of them.
    auto* area = new QWidget(scroll->viewport());
    area->setObjectName(QStringLiteral("loginArea"));
    area->setProperty("role", "page");
    area->setAttribute(Qt::WA_StyledBackground);
    // Handed to the scroll area before it holds anything: it measures its widget when it takes it,
    // and the card's wrapped texts are then measured once, when the window is shown.
    scroll->setWidget(area);
    auto* centre = new QVBoxLayout(area);
    centre->setContentsMargins(24, 24, 24, 24);
    // Stretches either side rather than an alignment: only then does the layout measure the card's
    // wrapped texts (the error box) at the card's own width.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(buildCard(area));
    row->addStretch(1);
    centre->addStretch(1);
    centre->addLayout(row);
    centre->addStretch(1);
    layout->addWidget(scroll, 1);

    themedstyle::follow(this, [this](const ThemeColors&) { applyTheme(); });
    if (ServiceLocator::instance().isRegistered<AuthBloc>()) {
        AuthBloc& bloc = sl<AuthBloc>();
        connect(&bloc, &AuthBloc::stateChanged, this, &LoginPage::applyAuthState);
        connect(this, &LoginPage::loginSubmitted, &bloc,
                [&bloc](const QString& username, const QString& password) {
                    bloc.add(LoginSubmitted{username, password});
                });
        // The start-up session check may already have ended before the page was built.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Runs from the event loop, so a state that navigates away does so after the
                // constructor has returned. The bloc is looked up again because it may have left
                // the locator meanwhile, and Qt drops the call if the page is destroyed first.
                if (ServiceLocator::instance().hasInstance<AuthBloc>())
                    applyAuthState(sl<AuthBloc>().state());
            },
            Qt::QueuedConnection);
    }
    // Not awaited: the coroutine runs up to its first suspension here and finishes later, so the
    // page first shows ApiConstants::baseUrl() and changes the chip once the stored address
    // arrives.
    loadSavedServerUrl();
    // What the first frame does not show comes once it is on screen, before anyone can act on it.
    runAfterFirstFrame(this, [this] {
        // An early error or sign-in may have built some of these already; each builder then
        // returns at once.
        buildErrorBox();
        buildFieldErrors();
        buildSignInRing();
    });
}

// Each state replaces the whole picture. A state that carries no message clears the previous one,
// so an old failure disappears as soon as the next attempt reports AuthLoading.
void LoginPage::applyAuthState(const AuthState& state) {
    setLoading(std::holds_alternative<AuthLoading>(state));
    if (const auto* failure = std::get_if<AuthFailureState>(&state))
        setErrorMessage(failure->message);
    else if (const auto* signedOut = std::get_if<AuthUnauthenticated>(&state); signedOut && signedOut->reason)
        setErrorMessage(signedOut->reason);
    else
        setErrorMessage(std::nullopt);
    // Kept last, so nothing here touches the page after a navigation that may replace it.
    if (std::holds_alternative<AuthAuthenticated>(state))
        Navigation::go(QStringLiteral("/"));
}

LoginPage::~LoginPage() = default;

// Creates what the first frame shows and wires the controls. The late builders find their places
// by looking up the chip and the two fields in m_cardLayout, so items added or removed right after
// those widgets shift what is inserted there.
QWidget* LoginPage::buildCard(QWidget* parent) {
    m_card = new QFrame(parent);
    m_card->setObjectName(QStringLiteral("loginCard"));
    m_card->setProperty("card", true);
    m_card->setProperty("elevated", true);
    // At the minimum of 380 px plus the 24 px margins on both sides, the area needs 428 px; a
    // narrower viewport scrolls sideways.
    m_card->setMaximumWidth(440);
    m_card->setMinimumWidth(380);
    // Lets eventFilter see the card's resizes and the key presses its children leave unhandled,
    // such as Enter in a line edit.
    m_card->installEventFilter(this);
    auto* shadow = new QGraphicsDropShadowEffect(m_card);
    shadow->setBlurRadius(28);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor(15, 30, 60, 40));
    m_card->setGraphicsEffect(shadow);

    auto* layout = new QVBoxLayout(m_card);
    m_cardLayout = layout;
    layout->setContentsMargins(32, 32, 32, 28);
    layout->setSpacing(0);

    // Header
    m_logo = new QLabel(m_card);
    m_logo->setFixedSize(44, 44);
    auto* logoGlow = new QGraphicsDropShadowEffect(m_logo);
    logoGlow->setBlurRadius(18);
    logoGlow->setOffset(0, 4);
    logoGlow->setColor(AppTheme::withAlpha(QColor::fromRgba(AppTheme::kSeed), 90));
    m_logo->setGraphicsEffect(logoGlow);
    layout->addWidget(m_logo, 0, Qt::AlignHCenter);
    layout->addSpacing(14);
    auto* name = new QLabel(ProductName::name(), m_card);
    name->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: 800;"));
    layout->addWidget(name, 0, Qt::AlignHCenter);
    layout->addSpacing(2);
    auto* subtitle = new QLabel(QStringLiteral("Desktop Client"), m_card);
    subtitle->setProperty("role", "muted");
    subtitle->setStyleSheet(QStringLiteral("font-size: 13px;"));
    layout->addWidget(subtitle, 0, Qt::AlignHCenter);
    layout->addSpacing(16);

    // Server chip
    m_serverChip = new QPushButton(m_card);
    m_serverChip->setObjectName(QStringLiteral("serverChip"));
    m_serverChip->setCursor(Qt::PointingHandCursor);
    m_serverChip->setToolTip(QStringLiteral("Click to test connection or switch backend server"));
    auto* chipRow = new QHBoxLayout(m_serverChip);
    chipRow->setContentsMargins(12, 5, 10, 5);
    chipRow->setSpacing(6);
    m_serverChipCloud = new QLabel(m_serverChip);
    m_serverChipText = new QLabel(m_serverChip);
    m_serverChipText->setObjectName(QStringLiteral("serverChipText"));
    m_serverChipTune = new QLabel(m_serverChip);
    for (QLabel* part : {m_serverChipCloud, m_serverChipText, m_serverChipTune}) {
        // The labels cover the button's surface. Passing the mouse through them leaves hover,
        // press and click to the chip wherever the pointer is.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        chipRow->addWidget(part);
    }
    layout->addWidget(m_serverChip, 0, Qt::AlignHCenter);
    layout->addSpacing(24);

    // The error box goes here (buildErrorBox), under the chip and the space after it.

    // User name
    layout->addWidget(fieldLabel(QStringLiteral("Email or Username"), m_card));
    layout->addSpacing(6);
    m_username = new QLineEdit(m_card);
    m_username->setObjectName(QStringLiteral("usernameField"));
    m_username->setPlaceholderText(QStringLiteral("Enter your email or username"));
    layout->addWidget(m_username);
    layout->addSpacing(14);

    // Password
    layout->addWidget(fieldLabel(QStringLiteral("Password"), m_card));
    layout->addSpacing(6);
    m_password = new QLineEdit(m_card);
    m_password->setObjectName(QStringLiteral("passwordField"));
    m_password->setEchoMode(QLineEdit::Password);
    layout->addWidget(m_password);
    layout->addSpacing(22);

    // Sign in
    m_signIn = new QPushButton(QStringLiteral("Sign In"), m_card);
    m_signIn->setObjectName(QStringLiteral("signInButton"));
    m_signIn->setProperty("variant", "filled");
    m_signIn->setCursor(Qt::PointingHandCursor);
    m_signIn->setMinimumHeight(44);
    layout->addWidget(m_signIn);
    layout->addSpacing(20);

    auto* line = new QFrame(m_card);
    line->setProperty("role", "divider");
    layout->addWidget(line);
    layout->addSpacing(10);

    auto* links = new QHBoxLayout;
    links->setContentsMargins(0, 0, 0, 0);
    m_registerSchool = new QPushButton(QStringLiteral("Register School"), m_card);
    m_registerSchool->setObjectName(QStringLiteral("registerSchoolButton"));
    m_trackApplication = new QPushButton(QStringLiteral("Track Application"), m_card);
    m_trackApplication->setObjectName(QStringLiteral("trackApplicationButton"));
    for (QPushButton* link : {m_registerSchool, m_trackApplication}) {
        link->setProperty("variant", "text");
        link->setCursor(Qt::PointingHandCursor);
    }
    links->addWidget(m_registerSchool);
    links->addStretch(1);
    links->addWidget(m_trackApplication);
    layout->addLayout(links);
    layout->addSpacing(4);
    m_serverSettings = new QPushButton(QStringLiteral("Server Settings"), m_card);
    m_serverSettings->setObjectName(QStringLiteral("serverSettingsButton"));
    m_serverSettings->setProperty("variant", "text");
    m_serverSettings->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_serverSettings, 0, Qt::AlignLeft);

    // Field actions: person and lock in front, clear and eye at the end.
    m_usernameIcon = m_username->addAction(QIcon(), QLineEdit::LeadingPosition);
    // The four actions start with empty icons; applyTheme and the two refresh methods fill them
    // in, so that they follow the theme.
    m_clearUsername = m_username->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_clearUsername->setObjectName(QStringLiteral("clearUsername"));
    m_passwordIcon = m_password->addAction(QIcon(), QLineEdit::LeadingPosition);
    m_togglePassword = m_password->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_togglePassword->setObjectName(QStringLiteral("togglePassword"));

    connect(m_clearUsername, &QAction::triggered, this, [this] {
        m_username->clear();
        refreshClearButton();
    });
    // m_obscurePassword is the one record of the choice; echo mode, icon and tooltip are derived
    // from it. The first click turns true into false, which shows the text and offers "Hide
    // password".
    connect(m_togglePassword, &QAction::triggered, this, [this] {
        m_obscurePassword = !m_obscurePassword;
        m_password->setEchoMode(m_obscurePassword ? QLineEdit::Password : QLineEdit::Normal);
        refreshPasswordToggle();
    });
    // textChanged also fires when the text is set by code, so the clear button stays right for a
    // prefilled name.
    connect(m_username, &QLineEdit::textChanged, this, &LoginPage::refreshClearButton);
    connect(m_signIn, &QPushButton::clicked, this, &LoginPage::submit);
    // The returned task is dropped here and in the handlers below. A QCoro coroutine starts when
    // called and carries on without its task object, so no handler has to wait for a dialog to
    // close.
    connect(m_serverChip, &QPushButton::clicked, this, [this] { showServerSettingsDialog(); });
    connect(m_serverSettings, &QPushButton::clicked, this, [this] { showServerSettingsDialog(); });
    connect(m_registerSchool, &QPushButton::clicked, this,
            [this] { LoginInfoDialogs::showRegistrationInfoDialog(this); });
    connect(m_trackApplication, &QPushButton::clicked, this,
            [this] { LoginInfoDialogs::showTrackApplicationDialog(this); });
    return m_card;
}

// Safe to call repeatedly: only the first call builds. Box and gap start hidden, and
// refreshErrorBox decides when they show.
void LoginPage::buildErrorBox() {
    if (m_errorBox)
        return;
    m_errorBox = new QFrame(m_card);
    m_errorBox->setObjectName(QStringLiteral("loginErrorBox"));
    m_errorBox->setProperty("role", "errorBox");
    auto* errorRow = new QHBoxLayout(m_errorBox);
    errorRow->setContentsMargins(12, 10, 12, 10);
    errorRow->setSpacing(10);
    m_errorIcon = new QLabel(m_errorBox);
    errorRow->addWidget(m_errorIcon, 0, Qt::AlignTop);
    m_errorText = new QLabel(m_errorBox);
    m_errorText->setObjectName(QStringLiteral("loginErrorText"));
    m_errorText->setWordWrap(true);
    // Without this the label guesses the format, and a message that happens to look like HTML
    // would be rendered as rich text instead of shown as written.
    m_errorText->setTextFormat(Qt::PlainText);
    m_errorText->setStyleSheet(QStringLiteral("font-size: 13px;"));
    errorRow->addWidget(m_errorText, 1);
    m_errorBox->hide();
    // The gap under the box comes and goes with it.
    m_errorGap = new QWidget(m_card);
    // A widget rather than layout spacing, because spacing cannot be hidden and would leave a hole
    // while there is no error.
    m_errorGap->setFixedHeight(14);
    m_errorGap->hide();
    // One step past the chip is its 24 px spacing, two steps past is the first free place. As
    // buildCard lays it out the chip is item 6 and the spacing item 7, so the box becomes item 8,
    // the gap item 9, and the user-name label moves to 10.
    const int underChip = m_cardLayout->indexOf(m_serverChip) + 2;
    m_cardLayout->insertWidget(underChip, m_errorBox);
    m_cardLayout->insertWidget(underChip + 1, m_errorGap);
}

// Each label goes straight after its field, before the spacing that follows. The positions are
// looked up anew for each insertion because the first one moves the rest: with no error box, the
// password field is item 14 before the user-name error is inserted and 15 after it.
void LoginPage::buildFieldErrors() {
    if (m_usernameError)
        return;
    m_usernameError = fieldError(m_card);
    m_cardLayout->insertWidget(m_cardLayout->indexOf(m_username) + 1, m_usernameError);
    m_passwordError = fieldError(m_card);
    m_cardLayout->insertWidget(m_cardLayout->indexOf(m_password) + 1, m_passwordError);
}

void LoginPage::buildSignInRing() {
    if (m_signInRing)
        return;
    // A child of the button but in no layout, so it does not affect the button's size and
    // setLoading has to place it by hand.
    m_signInRing = new ProgressRing(18, ThemedColour::fixed(Qt::white), m_signIn);
    m_signInRing->hide();
}

// Redraws whatever has a colour fixed into a pixmap or a style sheet. It runs on theme changes,
// possibly before the late parts exist, hence the test for the error icon below.
void LoginPage::applyTheme() {
    const ThemeColors& c = AppTheme::current();
    m_logo->setPixmap(roundedLogo(44, 12, devicePixelRatioF()));
    const QColor blue = QColor::fromRgba(AppTheme::kSeed);
    // The dark theme uses its own primary colour and the light one the seed blue. Icon and text
    // make the same choice separately, so a change to one has to be repeated in the other.
    m_registerSchool->setIcon(
        AppIcons::icon(QStringLiteral("app_registration"),
                       c.dark ? ThemedColour(&ThemeColors::primary) : ThemedColour::fixed(blue)));
    m_registerSchool->setStyleSheet(
        QStringLiteral("color: %1; font-size: 12px;").arg(AppTheme::css(c.dark ? c.primary : blue)));
    m_trackApplication->setIcon(AppIcons::icon(QStringLiteral("track_changes"), &ThemeColors::success));
    themedstyle::set(m_trackApplication, [](const ThemeColors& c) {
        return QStringLiteral("color: %1; font-size: 12px;").arg(AppTheme::css(c.success));
    });
    m_serverSettings->setIcon(AppIcons::icon(QStringLiteral("settings_ethernet"), &ThemeColors::textMuted));
    themedstyle::set(m_serverSettings, [](const ThemeColors& c) {
        return QStringLiteral("color: %1; font-size: 12px; font-weight: 500;")
            .arg(AppTheme::css(c.textMuted));
    });
    // A theme change during a sign-in must not bring the icon back under the progress ring.
    m_signIn->setIcon(m_loading ? QIcon() : AppIcons::icon(QStringLiteral("login"), &ThemeColors::onPrimary));
    m_signIn->setIconSize(QSize(18, 18));
    // refreshErrorBox draws the icon only when it has none. Emptying it first makes that call draw
    // it again in the new theme's error colour, if a message is showing.
    if (m_errorIcon)
        m_errorIcon->clear();
    refreshErrorBox();
    m_usernameIcon->setIcon(
        AppIcons::icon(QStringLiteral("person"), &ThemeColors::textMuted, AppIcons::Style::Outlined));
    m_passwordIcon->setIcon(
        AppIcons::icon(QStringLiteral("lock"), &ThemeColors::textMuted, AppIcons::Style::Outlined));
    refreshServerChip();
    refreshClearButton();
    refreshPasswordToggle();
}

void LoginPage::refreshServerChip() {
    const ThemeColors& c = AppTheme::current();
    const QColor green = c.success;
    // A preset address tints the chip green, any other address blue. The one colour serves three
    // times, at alpha 22 for the fill, 110 for the border and 40 for the hover fill, while the
    // cloud and the text stay green in both cases.
    const QColor ground =
        isPresetServer(m_currentServerUrl) ? green : QColor::fromRgba(c.dark ? 0xFF4589FF : AppTheme::kSeed);
    m_serverChip->setProperty("preset", isPresetServer(m_currentServerUrl));
    m_serverChip->setStyleSheet(
        QStringLiteral("#serverChip { background: %1; border: 1px solid %2; border-radius: 13px; "
                       "padding: 0; } #serverChip:hover { background: %3; }")
            .arg(AppTheme::css(AppTheme::withAlpha(ground, 22)),
                 AppTheme::css(AppTheme::withAlpha(ground, 110)),
                 AppTheme::css(AppTheme::withAlpha(ground, 40))));
    m_serverChipCloud->setPixmap(
        AppIcons::pixmap(QStringLiteral("cloud"), green, 16, AppIcons::Style::Filled, devicePixelRatioF()));
    m_serverChipTune->setPixmap(AppIcons::pixmap(QStringLiteral("tune"), c.textMuted, 14,
                                                 AppIcons::Style::Filled, devicePixelRatioF()));
    // An address the keyring keeps locked is not known: naming the default server would mislead.
    const QString text = !m_keyringNotice  ? QStringLiteral("Server: ") + serverDisplayLabel()
                         : m_keyringLocked ? QStringLiteral("Server: unknown until the keyring is unlocked")
                                           : QStringLiteral("Server: unknown until the keyring answers");
    m_serverChipText->setStyleSheet(
        QStringLiteral("color: %1; font-size: 12px; font-weight: 600;").arg(AppTheme::css(green)));
    // The limit keeps a long address inside the card: 300 px of text, 22 of margins, 12 of spacing
    // and 30 for the two icons make about 364, against the 376 left inside a 440 px card by its 32
    // px margins.
    m_serverChipText->setText(QFontMetrics(m_serverChipText->font()).elidedText(text, Qt::ElideRight, 300));
    m_serverChipText->setToolTip(text);
    // A push button's own size hint counts its text and icon, not a layout placed inside it. The
    // size is therefore taken from the layout, and again after each change of text.
    m_serverChip->setFixedSize(m_serverChip->layout()->sizeHint());
}

// Tests the text as typed, not trimmed: a single space still shows the button, although submit
// treats that name as empty.
void LoginPage::refreshClearButton() {
    const bool hasText = !m_username->text().isEmpty();
    m_clearUsername->setIcon(hasText ? AppIcons::icon(QStringLiteral("close"), &ThemeColors::textMuted)
                                     : QIcon());
    m_clearUsername->setVisible(hasText);
}

void LoginPage::refreshPasswordToggle() {
    // A struck-out eye while the password is hidden, an open eye while it is shown.
    m_togglePassword->setIcon(
        AppIcons::icon(m_obscurePassword ? QStringLiteral("visibility_off") : QStringLiteral("visibility"),
                       &ThemeColors::textMuted));
    m_togglePassword->setToolTip(m_obscurePassword ? QStringLiteral("Show password")
                                                   : QStringLiteral("Hide password"));
}

QString LoginPage::serverDisplayLabel() const {
    return ::serverDisplayLabel(m_currentServerUrl);
}

// Changes the page's copy and the chip only. The network client gets its address separately, in
// loadSavedServerUrl or from the settings dialog.
void LoginPage::setCurrentServerUrl(const QString& url) {
    m_currentServerUrl = url;
    refreshServerChip();
}

// Can be repeated with the same value, which eventFilter relies on to centre the ring again. Text
// and icon are removed while loading so the ring does not lie on top of them.
void LoginPage::setLoading(bool loading) {
    m_loading = loading;
    m_signIn->setEnabled(!loading);
    m_signIn->setText(loading ? QString() : QStringLiteral("Sign In"));
    m_signIn->setIcon(loading ? QIcon() : AppIcons::icon(QStringLiteral("login"), &ThemeColors::onPrimary));
    if (loading)
        buildSignInRing();
    // Not loading and never built: there is no ring to hide.
    if (!m_signInRing)
        return;
    // Centres the ring at the button's present size: in a button 316 by 44 px, an 18 px ring goes
    // to x = 149 and y = 13.
    m_signInRing->move((m_signIn->width() - m_signInRing->width()) / 2,
                       (m_signIn->height() - m_signInRing->height()) / 2);
    m_signInRing->setVisible(loading);
}

void LoginPage::setErrorMessage(const std::optional<QString>& message) {
    m_error = message;
    refreshErrorBox();
}

void LoginPage::refreshErrorBox() {
    // The authentication message wins over the keyring notice. Clearing m_error can therefore
    // leave the box open, now showing the notice.
    const std::optional<QString> shown = m_error ? m_error : m_keyringNotice;
    // With nothing to show and no box yet, the theme pass must not build one just to hide it.
    if (!shown && !m_errorBox)
        return;
    buildErrorBox();
    // Drawn when the box first shows, not for a first frame that has no error in it.
    if (shown && m_errorIcon->pixmap().isNull())
        m_errorIcon->setPixmap(AppIcons::pixmap(QStringLiteral("error"), AppTheme::current().error, 18,
                                                AppIcons::Style::Filled, devicePixelRatioF()));
    m_errorText->setText(shown.value_or(QString()));
    m_errorBox->setVisible(shown.has_value());
    m_errorGap->setVisible(shown.has_value());
}

// The button is disabled while loading, but Enter arrives through eventFilter, so the test for a
// running sign-in has to be here as well.
void LoginPage::submit() {
    if (m_loading)
        return;
    const QString username = m_username->text().trimmed();
    // Not trimmed, since spaces can belong to a password; one made of a single space passes the
    // check below.
    const QString password = m_password->text();
    buildFieldErrors();
    // Both fields are marked before the early return, so two empty fields show two errors at once
    // and a corrected field loses its own.
    setFieldInvalid(m_username, m_usernameError,
                    username.isEmpty() ? QStringLiteral("Please enter your username or email") : QString());
    setFieldInvalid(m_password, m_passwordError,
                    password.isEmpty() ? QStringLiteral("Please enter your password") : QString());
    if (username.isEmpty() || password.isEmpty())
        return;
    // The client may still point at the default server, so the credentials are held back until the
    // stored address has been read.
    if (m_keyringNotice) {
        submitOnceServerKnown(username, password);
        return;
    }
    emit loginSubmitted(username, password);
}

// The texts are taken by value because the coroutine outlives the call: references would point at
// submit's locals, gone once this suspends.
QCoro::Task<> LoginPage::submitOnceServerKnown(QString username, QString password) {
    QPointer<LoginPage> self(this);
    // The secure store asks the keyring again at each use, so an unlock since the last try counts.
    co_await loadSavedServerUrl();
    // A successful read has cleared the notice and given the client its address before this point,
    // so the sign-in goes to the right server. After any failed read the notice is still set and
    // nothing is sent.
    if (self && !self->m_keyringNotice)
        emit self->loginSubmitted(username, password);
}

void LoginPage::onUsernameCompleted() {
    // The user-name field's "next" action: to the password while it is empty, else sign in.
    if (m_password->text().isEmpty()) {
        m_password->setFocus(Qt::TabFocusReason);
        return;
    }
    submit();
}

// Watches the card for two things: Enter, which moves on from the user name or signs in from
// anywhere else in the card, and resizes, which the ring has to follow.
bool LoginPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_card && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (focusWidget() == m_username)
                onUsernameCompleted();
            else
                submit();
            // Reports the key as handled, so it does not travel on to the card's parents.
            return true;
        }
    }
    // No layout moves the ring, so a resize would leave it off centre; setting the same loading
    // state again places it anew.
    if (watched == m_card && event->type() == QEvent::Resize && m_signInRing && m_signInRing->isVisible())
        setLoading(m_loading);
    return QWidget::eventFilter(watched, event);
}

// Stays suspended while the dialog is open. The page may be destroyed in that time, so the code
// after the wait goes through `self` and not through `this`.
QCoro::Task<> LoginPage::showServerSettingsDialog() {
    QPointer<LoginPage> self(this);
    auto* dialog = new ServerSettingsDialog(this, m_currentServerUrl);
    // With the page as context object the connection ends when the page does, so the handler never
    // runs on a destroyed page.
    connect(dialog, &ServerSettingsDialog::applied, this, [this](const QString& address) {
        setCurrentServerUrl(address);
        SnackBar::show(this, QStringLiteral("Server configuration updated successfully."),
                       SnackBar::Kind::Success, std::chrono::milliseconds(3000));
    });
    dialog->open();
    auto waitForTask = OverlayDialog::waitFor(QPointer<OverlayDialog>(dialog));
    co_await std::move(waitForTask);
    // The dialog hands the address to the client before storing it; closed before the store ended
    // (or after it failed), it announced nothing, yet the client already uses the new address.
    if (self && ServiceLocator::instance().isRegistered<DioClient>() &&
        self->m_currentServerUrl != ApiConstants::baseUrl())
        self->setCurrentServerUrl(ApiConstants::baseUrl());
}

// Ends in one of three ways. An unavailable keyring sets the notice; any other standard exception
// is logged and leaves the page as it was; a completed read removes the notice and, if an address
// was stored, applies it to page and client.
QCoro::Task<> LoginPage::loadSavedServerUrl() {
    QPointer<LoginPage> self(this);
    std::optional<QString> stored;
    try {
        if (!ServiceLocator::instance().isRegistered<SecureStorageService>())
            co_return;
        auto slTask = sl<SecureStorageService>().getServerUrl();
        stored = co_await std::move(slTask);
    } catch (const KeyringUnavailableException& e) {
        qCWarning(lcLogin).noquote() << "The stored server address cannot be read yet:" << e.message();
        if (self) {
            // Both values are set before the refreshes because the chip reads them together: the
            // notice says the address is unknown, the flag picks the wording.
            self->m_keyringNotice = e.message();
            self->m_keyringLocked = e.keyringLocked();
            self->refreshErrorBox();
            self->refreshServerChip();
        }
        co_return;
    } catch (const std::exception& e) {
        qCDebug(lcLogin) << "Reading the stored server address failed:" << e.what();
        co_return;
    }
    // The keyring has answered, even if it held no address; the chip then goes back to naming
    // m_currentServerUrl.
    if (self && self->m_keyringNotice) {
        self->m_keyringNotice.reset();
        self->refreshErrorBox();
        self->refreshServerChip();
    }
    // Nothing stored means the address in use stays.
    if (!stored || stored->isEmpty())
        co_return;
    // Page and client receive the same sanitized text, so the chip names the server that requests
    // go to.
    const QString address = ApiConstants::sanitizeBaseUrl(*stored);
    if (self)
        self->setCurrentServerUrl(address);
    // Done even if the page is gone by now, since the address matters to the client's later
    // requests and not just to this page.
    if (ServiceLocator::instance().isRegistered<DioClient>())
        sl<DioClient>().updateBaseUrl(address);
}
