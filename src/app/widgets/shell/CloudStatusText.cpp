/*
 * Maps an optional connectivity status to a fixed sentence and a colour from the given theme; it
 * keeps no state, so a caller asks again after a change of status or theme.
 */
#include "app/widgets/shell/CloudStatusText.h"

#include "core/network/NetworkInfo.h"
#include "ui/theme/AppTheme.h"

CloudStatusText CloudStatusText::of(std::optional<NetworkStatus> status, const ThemeColors& theme) {
    if (!status)
        return {QStringLiteral("Cloud: Status unknown"), theme.textMuted};
    switch (*status) {
    case NetworkStatus::checking:
        return {QStringLiteral("Cloud: Checking connection..."), theme.textMuted};
    case NetworkStatus::online:
        return {QStringLiteral("Cloud: Online"), theme.success};
    case NetworkStatus::offline:
        return {QStringLiteral("Cloud: Offline"), theme.error};
    case NetworkStatus::connectionLimited:
        return {QStringLiteral("Cloud: Server unreachable"), theme.error};
    case NetworkStatus::serviceUnavailable:
        return {QStringLiteral("Cloud: Limited (server error)"), theme.warning};
    case NetworkStatus::sessionExpired:
        return {QStringLiteral("Cloud: Limited (session expired)"), theme.warning};
    }
    // Reached only by a value outside the listed enumerators; without a default label the compiler
    // can warn about one left out.
    return {QStringLiteral("Cloud: Status unknown"), theme.textMuted};
}
