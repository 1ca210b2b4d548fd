#pragma once

// One colour per meaning for every status the system shows, in both themes. A status word from the
// server maps to a meaning; the meaning gives the ink and the chip ground of the current theme.
//
//   const StatusTone tone = statusTone(u"UNDER_REVIEW");   // Pending: amber in either theme
//   painter->setPen(tone.ink);  painter->setBrush(tone.ground);      // a painted chip
//   label->setStyleSheet(tone.chipStyleSheet());                     // a QLabel chip
//   label->setText(display::statusWords(u"UNDER_REVIEW"));           // "Under review" (DisplayText.h)
//
// The ink reads at 4.5:1 or better on its chip ground and on the theme's cards, page and dialogs,
// so it also serves as plain coloured text (a red balance, a green figure) and as an icon colour.
// Meanings: Success (done, approved, paid, active), Pending (waiting on someone else: submitted,
// under review, pending, queued), NeedsAction (waiting on the user: needs information, overdue,
// failed), Refused (rejected, cancelled, voided, suspended, expelled), Neutral (informational or
// no longer in play: transferred, inactive, alumni, dormant, waived, and any word not known).

#include "ui/theme/AppTheme.h"

#include <QColor>
#include <QString>
#include <QStringView>
#include <array>

enum class StatusMeaning { Success, Pending, NeedsAction, Refused, Neutral };

inline constexpr std::array kStatusMeanings{StatusMeaning::Success, StatusMeaning::Pending,
                                            StatusMeaning::NeedsAction, StatusMeaning::Refused,
                                            StatusMeaning::Neutral};

struct StatusTone {
    QColor ink;    // text and icons
    QColor ground; // the chip behind the text

    // A rounded chip for a QLabel: ink on ground, bold.
    QString chipStyleSheet() const;
};

// The meaning of a status word as the server or the local store writes it, in any case, with "_"
// or blanks between words ("UNDER_REVIEW", "approved", "Partially Paid").
StatusMeaning statusMeaning(QStringView word);

StatusTone statusTone(StatusMeaning meaning, const ThemeColors& theme = AppTheme::current());
inline StatusTone statusTone(QStringView word, const ThemeColors& theme = AppTheme::current()) {
    return statusTone(statusMeaning(word), theme);
}
