#pragma once

#include <QColor>
#include <QString>
#include <optional>

enum class NetworkStatus;
struct ThemeColors;

// The status bar's cloud text: what the connectivity service reports, in a colour that says how
// usable the server is. No status (no connectivity service) reads as unknown.
struct CloudStatusText {
    QString text;
    QColor color;

    static CloudStatusText of(std::optional<NetworkStatus> status, const ThemeColors& theme);
};
