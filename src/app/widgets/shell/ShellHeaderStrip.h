#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

class DesktopShell;
class QLabel;

// The band under the title bar until the full header strip with its switchers takes the slot:
// school and campus on the left; search, notifications, help, the user and sign-out on the right.
class ShellHeaderStrip final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShellHeaderStrip)

public:
    explicit ShellHeaderStrip(DesktopShell* shell);

    // "school", "campus", "search", "notifications", "badge", "help", "user", "signOut".
    QWidget* part(const QString& name) const { return m_parts.value(name); }

private:
    void refresh();

    DesktopShell* m_shell;
    QHash<QString, QPointer<QWidget>> m_parts;
};
