#pragma once

#include "features/auth/domain/AuthState.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QPushButton;
class QToolButton;
class QAction;
class ProgressRing;
class CustomWindowTitleBar;

// The sign-in screen ("/auth"): user name and password against the server named on the page, the
// server choice, and the two onboarding dialogs. Draws itself from the authentication state and
// goes to "/" when signed in.
class LoginPage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginPage)

public:
    explicit LoginPage(QWidget* parent = nullptr);
    ~LoginPage() override;

    QString currentServerUrl() const { return m_currentServerUrl; }
    void setCurrentServerUrl(const QString& url);
    bool obscurePassword() const { return m_obscurePassword; }
    bool isLoading() const { return m_loading; }

    // Validates and, when both fields pass, posts the sign-in.
    void submit();

    // The page's picture of the authentication state.
    void setLoading(bool loading);
    void setErrorMessage(const std::optional<QString>& message);
    std::optional<QString> errorMessage() const { return m_error; }
    // Why the stored server address cannot be read (the desktop's keyring is locked or refuses), while
    // it cannot; shown in the error box when the authentication state shows nothing there.
    std::optional<QString> keyringNotice() const { return m_keyringNotice; }

    QString serverDisplayLabel() const;

    QLineEdit* usernameField() const { return m_username; }
    QLineEdit* passwordField() const { return m_password; }
    QPushButton* signInButton() const { return m_signIn; }
    // Null until the first frame is on screen or the first sign-in is checked.
    QLabel* usernameError() const { return m_usernameError; }
    QLabel* passwordError() const { return m_passwordError; }
    QPushButton* serverChip() const { return m_serverChip; }
    QPushButton* serverSettingsButton() const { return m_serverSettings; }
    QPushButton* registerSchoolButton() const { return m_registerSchool; }
    QPushButton* trackApplicationButton() const { return m_trackApplication; }
    QAction* clearUsernameAction() const { return m_clearUsername; }
    QAction* togglePasswordAction() const { return m_togglePassword; }
    CustomWindowTitleBar* titleBar() const { return m_titleBar; }

    QCoro::Task<> showServerSettingsDialog();

    // Draws the page for an authentication state; AuthAuthenticated goes to "/".
    void applyAuthState(const AuthState& state);

signals:
    // A validated sign-in: the user name trimmed, the password as typed.
    void loginSubmitted(const QString& username, const QString& password);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildCard(QWidget* parent);
    // The parts the first frame does not show, each built once: after that frame, or sooner when
    // the page needs it.
    void buildErrorBox();
    void buildFieldErrors();
    void buildSignInRing();
    void applyTheme();
    void refreshServerChip();
    void refreshErrorBox();
    void refreshClearButton();
    void refreshPasswordToggle();
    void onUsernameCompleted();
    QCoro::Task<> loadSavedServerUrl();
    // Signs in once the stored server address has been read and applied; while the keyring still
    // keeps it locked, the page says so and nothing is sent.
    QCoro::Task<> submitOnceServerKnown(QString username, QString password);

    QString m_currentServerUrl;
    bool m_obscurePassword = true;
    bool m_loading = false;
    std::optional<QString> m_error;
    std::optional<QString> m_keyringNotice;
    bool m_keyringLocked = false;

    CustomWindowTitleBar* m_titleBar = nullptr;
    QFrame* m_card = nullptr;
    QVBoxLayout* m_cardLayout = nullptr;
    QLabel* m_logo = nullptr;
    QPushButton* m_serverChip = nullptr;
    QLabel* m_serverChipText = nullptr;
    QLabel* m_serverChipCloud = nullptr;
    QLabel* m_serverChipTune = nullptr;
    QFrame* m_errorBox = nullptr;
    QLabel* m_errorText = nullptr;
    QLabel* m_errorIcon = nullptr;
    QWidget* m_errorGap = nullptr;
    QLineEdit* m_username = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_usernameError = nullptr;
    QLabel* m_passwordError = nullptr;
    QAction* m_usernameIcon = nullptr;
    QAction* m_passwordIcon = nullptr;
    QAction* m_clearUsername = nullptr;
    QAction* m_togglePassword = nullptr;
    QPushButton* m_signIn = nullptr;
    ProgressRing* m_signInRing = nullptr;
    QPushButton* m_registerSchool = nullptr;
    QPushButton* m_trackApplication = nullptr;
    QPushButton* m_serverSettings = nullptr;
};
