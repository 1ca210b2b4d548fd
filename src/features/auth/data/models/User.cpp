/*
 * Derives the display name and the operator check from the user's plain fields.
 */
#include "features/auth/data/models/User.h"

QString User::fullName() const {
    // Trimming drops the joining space when one name is missing: an empty first name and "Ann"
    // give "Ann".
    const QString joined = (firstName + QLatin1Char(' ') + lastName).trimmed();
    return joined.isEmpty() ? username : joined;
}

bool User::isSuperAdmin() const {
    if (isSuperuser)
        return true;
    const QString code = role.trimmed().toLower();
    return code == QLatin1String("super_admin") || code == QLatin1String("superadmin") ||
           code == QLatin1String("superuser") || code.contains(QLatin1String("super_admin"));
}
