#pragma once

#include "core/updater/AppUpdateInfo.h"

#include <QCoro/QCoroTask>
#include <QDialog>

class QPushButton;

// How the update dialog was closed.
enum class AppUpdateChoice {
    later,     // "Later" or the close button: the release is put off for this run
    updateNow, // open the installer's address
    dismissed, // Escape on an optional update: closed without putting it off
};

// Tells the user about a newer release. A mandatory release can only be closed by its two buttons.
class AppUpdateDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppUpdateDialog)

public:
    explicit AppUpdateDialog(const AppUpdateInfo& info, QWidget* parent = nullptr);

    // Shows the dialog modally over `parent` and completes with the user's choice.
    static QCoro::Task<AppUpdateChoice> show(QWidget* parent, AppUpdateInfo info);

    AppUpdateChoice choice() const { return m_choice; }
    QPushButton* laterButton() const { return m_later; }
    QPushButton* updateNowButton() const { return m_updateNow; }
    QPushButton* closeButton() const { return m_close; } // null for a mandatory release

    static constexpr int maximumDialogWidth = 520;

protected:
    void reject() override;

private:
    void finishWith(AppUpdateChoice choice);

    bool m_mandatory;
    AppUpdateChoice m_choice = AppUpdateChoice::dismissed;
    QPushButton* m_later = nullptr;
    QPushButton* m_updateNow = nullptr;
    QPushButton* m_close = nullptr;
};
