#include "features/library/services/BorrowerText.h"

QString borrowerText(const QString& name, const QString& memberNumber) {
    if (name.isEmpty())
        return memberNumber;
    if (memberNumber.isEmpty())
        return name;
    return name + QStringLiteral(" (") + memberNumber + QLatin1Char(')');
}
