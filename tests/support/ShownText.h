#pragma once

#include <QString>

// The text a button, tab or chip shows for `text` as Qt reads it: a single '&' marks the next
// letter as a mnemonic and is not shown, "&&" shows one '&'.
inline QString shownText(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The marker itself is never shown; what follows it is (another '&' included).
        if (text.at(i) == QLatin1Char('&') && ++i == text.size())
            break;
        shown += text.at(i);
    }
    return shown;
}
