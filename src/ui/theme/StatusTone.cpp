/*
 * Turns a status word into an ink and a ground in two independent steps. statusMeaning()
 * normalises the word and looks it up in a table; statusTone() then takes the pair from one of two
 * fixed palettes, reading nothing of the theme but its dark flag. A word missing from the table,
 * the empty one included, comes out as Neutral, so a caller gets a usable tone for any input.
 */
#include "ui/theme/StatusTone.h"

#include <QHash>

namespace {

// Built on the first call and only read afterwards. Keys must have the form statusMeaning()
// produces, upper case with underscores, or no lookup will find them.
const QHash<QString, StatusMeaning>& meaningsByWord() {
    static const QHash<QString, StatusMeaning> words = [] {
        QHash<QString, StatusMeaning> map;
        // insert() replaces the value of an existing key, so a word put in two lists would take
        // the meaning of the later call.
        const auto add = [&map](StatusMeaning meaning, std::initializer_list<const char*> list) {
            for (const char* word : list)
                map.insert(QString::fromLatin1(word), meaning);
        };
        add(StatusMeaning::Success,
            {"APPROVED", "ACTIVE", "PAID", "COMPLETED", "RETURNED", "RESOLVED", "PRESENT", "AVAILABLE",
             "VERIFIED", "SYNCED", "SUCCESS", "DONE", "PUBLISHED", "OPERATIONAL", "PROVISIONED", "RECORDED",
             "SENT", "GOOD", "ONLINE"});
        add(StatusMeaning::Pending, {"SUBMITTED", "UNDER_REVIEW", "PENDING", "PENDING_REVIEW", "QUEUED",
                                     "SYNCING", "PROCESSING", "IN_PROGRESS", "PARTIALLY_PAID", "PARTIAL",
                                     "UNPAID", "ISSUED", "DRAFT", "SCHEDULED", "APPLIED", "SENDING"});
        add(StatusMeaning::NeedsAction, {"NEEDS_INFORMATION", "OVERDUE", "FAILED", "ERROR", "CONFLICT",
                                         "DAMAGED", "URGENT", "LATE", "IN_DOUBT", "POOR", "OFFLINE"});
        add(StatusMeaning::Refused,
            {"REJECTED", "CANCELLED", "CANCELED", "VOID", "VOIDED", "EXPELLED", "REVOKED", "DECLINED",
             "DENIED", "SUSPENDED", "BLOCKED", "LOST", "ABSENT"});
        add(StatusMeaning::Neutral, {"TRANSFERRED", "INACTIVE", "ALUMNI", "DORMANT", "ARCHIVED", "WAIVED",
                                     "LEAVE", "READ", "UNREAD", "UNKNOWN"});
        return map;
    }();
    return words;
}

// Light theme: a dark ink of the hue on a pale ground of it; dark theme: a light ink on a deep
// ground. Every pair reads at 4.5:1 or better, and every ink does on its theme's cards and page.
StatusTone lightTone(StatusMeaning meaning) {
    switch (meaning) {
    case StatusMeaning::Success:
        return {QColor::fromRgb(0x0E6027), QColor::fromRgb(0xDEFBE6)};
    case StatusMeaning::Pending:
        return {QColor::fromRgb(0x684E00), QColor::fromRgb(0xFCF4D6)};
    case StatusMeaning::NeedsAction:
        return {QColor::fromRgb(0x8A3800), QColor::fromRgb(0xFFE2CC)};
    case StatusMeaning::Refused:
        return {QColor::fromRgb(0xA2191F), QColor::fromRgb(0xFFD7D9)};
    case StatusMeaning::Neutral:
        // Leaves for the grey pair below the switch, which also serves a value outside the enum.
        break;
    }
    return {QColor::fromRgb(0x525252), QColor::fromRgb(0xE0E0E0)};
}

StatusTone darkTone(StatusMeaning meaning) {
    switch (meaning) {
    case StatusMeaning::Success:
        return {QColor::fromRgb(0x6FDC8C), QColor::fromRgb(0x044317)};
    case StatusMeaning::Pending:
        return {QColor::fromRgb(0xF1C21B), QColor::fromRgb(0x483700)};
    case StatusMeaning::NeedsAction:
        return {QColor::fromRgb(0xFFB784), QColor::fromRgb(0x5E2900)};
    case StatusMeaning::Refused:
        return {QColor::fromRgb(0xFFB3B8), QColor::fromRgb(0x750E13)};
    case StatusMeaning::Neutral:
        break;
    }
    return {QColor::fromRgb(0xC6C6C6), QColor::fromRgb(0x393939)};
}

} // namespace

QString StatusTone::chipStyleSheet() const {
    // name() writes #rrggbb without alpha, so a translucent ground would show solid in the chip.
    return QStringLiteral(
               "color: %1; background: %2; border-radius: 9px; padding: 2px 8px; font-weight: 700;")
        .arg(ink.name(), ground.name());
}

StatusMeaning statusMeaning(QStringView word) {
    // " Partially-paid " is trimmed and raised to "PARTIALLY-PAID", then the hyphen becomes an
    // underscore and the key matches as Pending. Each blank is replaced on its own, so two in a
    // row give two underscores and the word falls to Neutral.
    QString key = word.trimmed().toString().toUpper();
    key.replace(u' ', u'_');
    key.replace(u'-', u'_');
    return meaningsByWord().value(key, StatusMeaning::Neutral);
}

StatusTone statusTone(StatusMeaning meaning, const ThemeColors& theme) {
    return theme.dark ? darkTone(meaning) : lightTone(meaning);
}
