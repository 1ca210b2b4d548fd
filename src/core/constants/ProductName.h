#pragma once

#include <QString>

// The one name the product goes by on every window, the sign-in page's included.
namespace ProductName {
inline QString name() {
    return QStringLiteral("Vantora School System");
}
// The title bar's text of the application window, signed in or not.
inline QString windowTitle() {
    return name() + QStringLiteral(" \u2014 Desktop Client");
}
} // namespace ProductName
