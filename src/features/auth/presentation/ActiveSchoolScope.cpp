/*
 * Ties a new SchoolScope to a TenantChangeWatcher that is its child, so the watcher lasts as long
 * as the scope.
 */
#include "features/auth/presentation/ActiveSchoolScope.h"

#include "features/auth/domain/TenantChangeWatcher.h"
#include "ui/school/SchoolScope.h"

SchoolScope* activeSchoolScope(QWidget* page) {
    auto* school = new SchoolScope(page);
    QObject::connect(new TenantChangeWatcher(school), &TenantChangeWatcher::tenantChanged, school,
                     &SchoolScope::switchSchool);
    return school;
}
