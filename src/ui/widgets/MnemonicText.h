#pragma once

#include <QString>

// Text for a control that reads '&' as a keyboard mnemonic (tab titles, buttons, chips): each '&' is
// doubled so that it shows as itself instead of underlining the next letter.
inline QString withLiteralAmpersands(QString text) {
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
