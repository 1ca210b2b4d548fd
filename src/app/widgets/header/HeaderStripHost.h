#pragma once

#include "features/auth/data/models/Tenant.h"
#include "features/auth/data/models/User.h"
#include "features/branches/data/models/CampusBranchModel.h"
#include "features/platform/data/models/PlatformTenantItem.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class QWidget;

// What the header strip reads from and asks of the frame that hosts it. The shell implements it;
// tests give a small fake. Values are read afresh at every refresh of the strip.
class HeaderStripHost {
public:
    virtual ~HeaderStripHost() = default;

    // The widget that dialogs, menus and snack bars of the strip open over.
    virtual QWidget* context() = 0;

    virtual std::optional<User> user() const = 0;
    virtual std::optional<Tenant> sessionTenant() const = 0;
    virtual QString schoolName() const = 0;
    virtual QString userDisplayName() const = 0;
    virtual QString userInitial() const = 0;
    virtual bool isSuperAdmin() const = 0;
    virtual bool isPlatformView() const = 0;
    virtual QString selectedCampusName() const = 0;
    virtual std::optional<QString> selectedCampusId() const = 0;
    // None while the count is not known.
    virtual std::optional<int> unreadNotificationsCount() const = 0;
    // The count was asked for and is not known: the bell says so rather than show none.
    virtual bool unreadCountUnknown() const = 0;
    virtual QList<PlatformTenantItem> platformTenants() const = 0;
    // The last read of the tenant list failed (the list keeps what an earlier read gave).
    virtual bool platformTenantsFailed() const = 0;
    virtual QList<CampusBranchModel> liveBranches() const = 0;

    // One state update each.
    virtual void setSelectedCampus(const QString& name, const std::optional<QString>& id) = 0;
    virtual void setLiveBranches(const QList<CampusBranchModel>& branches) = 0;
    virtual void reloadLiveBranches(const std::optional<QString>& schoolId) = 0;
    virtual void reloadPlatformTenants() = 0;

    // Replaces the location.
    virtual void go(const QString& location) = 0;
    // Opens the notifications page on top; completes when it has been closed.
    virtual QCoro::Task<> pushNotifications() = 0;
    virtual void reloadUnreadCount() = 0;
    virtual void openSearch() = 0;
    virtual void openShortcuts() = 0;
    virtual void openAuditStream() = 0;
    virtual void openAbout() = 0;
    virtual void signOut() = 0;
};
