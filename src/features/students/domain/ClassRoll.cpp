/*
 * Decides from status and mark whether a listed student counts, and puts the result into words.
 * The template countOf in the header applies isCounted line by line and fills the Count that
 * ruleText describes.
 */
#include "features/students/domain/ClassRoll.h"

#include "core/utils/DisplayText.h"

namespace classroll {

const QList<QPair<QString, QString>>& statuses() {
    // Built on first use and shared from then on, so the returned reference stays valid between
    // calls.
    static const QList<QPair<QString, QString>> choices{
        {QStringLiteral("ACTIVE"), QStringLiteral("Active")},
        {QStringLiteral("INACTIVE"), QStringLiteral("Inactive")},
        {QStringLiteral("ALUMNI"), QStringLiteral("Alumni")},
        {QStringLiteral("TRANSFERRED"), QStringLiteral("Transferred")},
        {QStringLiteral("EXPELLED"), QStringLiteral("Expelled")}};
    return choices;
}

bool isOnRoll(const QString& status) {
    return status.trimmed().compare(QLatin1String("ACTIVE"), Qt::CaseInsensitive) == 0;
}

QString offRollLabel(const QString& status) {
    if (isOnRoll(status))
        return {};
    for (const auto& [code, label] : statuses()) {
        if (status.trimmed().compare(code, Qt::CaseInsensitive) == 0)
            return label;
    }
    // An unknown code is shown trimmed. A blank status needs a text of its own, because an empty
    // label means on the roll.
    return status.trimmed().isEmpty() ? QStringLiteral("Not on the roll") : status.trimmed();
}

bool isCounted(bool onRoll, bool marked) {
    return onRoll || marked;
}

QString ruleText(const Count& count, const QString& mark) {
    if (count.offRoll == 0)
        return {};
    // The %2 stands twice, so the mark's name fills both places.
    return QStringLiteral("Counted: %1, every student on the roll and a transferred or inactive one once "
                          "given a %2. Not counted: %3 without a %2.")
        .arg(display::counted(count.counted, u"student"), mark,
             display::counted(count.offRoll, u"transferred or inactive student",
                              u"transferred or inactive students"));
}

} // namespace classroll
