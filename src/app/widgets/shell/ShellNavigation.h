#pragma once

#include "app/widgets/shell/ShellCommand.h"
#include "app/widgets/shell/ShellUser.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <chrono>

// What the shell's keys mean, and where the numbered module keys lead.
enum class ShellIntent {
    RefreshSync,
    Save,
    GlobalSearch,
    HelpShortcuts,
    ToggleSidebar,
    OpenSettings,
    NavigateTab
};

struct ShellKeyBinding {
    QKeySequence keys;
    ShellIntent intent;
    int tabIndex = -1; // NavigateTab only
};

struct SchoolModule {
    QString route;
    QString label;
};

namespace ShellNavigation {

constexpr std::chrono::milliseconds kRoleDenialDuration{2000};
constexpr std::chrono::milliseconds kDefaultSnackDuration{4000};

// Every chord the shell binds, in order; nothing else is bound.
const QList<ShellKeyBinding>& keyBindings();

// Index 0..5 of the numbered module keys.
const QList<SchoolModule>& schoolModules();

// "Access Denied: <label> module is disabled and inaccessible for <role>." — `role` empty or absent
// reads "unauthorized user".
QString moduleDeniedText(const QString& moduleLabel, const QString& role);

// The numbered module key `index` for this user: in platform view a platform action, else the
// school module's route when the guard allows it, or the reason it does not.
ShellCommand destinationFor(int index, const OptionalShellUser& user, bool isPlatformView);

} // namespace ShellNavigation
