#pragma once

#include <QString>
#include <chrono>

// One thing the shell does on behalf of a key, a sidebar entry or the quick-find box. Everything
// that asks the shell to act speaks in these values, so what a key or entry leads to is plain data.
struct ShellCommand {
    enum class Kind {
        None,
        Navigate,          // replace the location with `route`
        EnterPlatformView, // platform mode on, then "/"
        LeavePlatformView, // platform mode off, then "/"
        TenantsDirectory,
        Applications,
        SchoolsLifecycle,
        ChangeRequests,
        CmsPages,
        Announcement,
        SupportTickets,
        ErrorReports,
        Inquiries,
        Analytics,
        AuditLogs,
        CampusPicker,
        BackendAdmin, // the backend's web administration page
        QuickFind,
        Settings,
        SignOut,
        Denied, // a red snack bar with `message` for `duration`
    };

    Kind kind = Kind::None;
    QString route;
    QString message;
    std::chrono::milliseconds duration{0};

    static ShellCommand none() { return {}; }
    static ShellCommand of(Kind kind) { return {kind, {}, {}, {}}; }
    static ShellCommand navigate(const QString& route) { return {Kind::Navigate, route, {}, {}}; }
    static ShellCommand denied(const QString& message, std::chrono::milliseconds duration) {
        return {Kind::Denied, {}, message, duration};
    }

    bool operator==(const ShellCommand&) const = default;
};
