#pragma once

#include "app/widgets/header/HeaderStripHost.h"

#include <QPointer>

class DesktopShell;
class HeaderStrip;

// The desktop shell as the header strip's host: its state and derived values, its loaders and the
// router.
class ShellHeaderHost final : public HeaderStripHost {
public:
    explicit ShellHeaderHost(DesktopShell& shell);

    // The strip for the shell's header band, refreshed after every state update of the shell.
    static HeaderStrip* createStrip(DesktopShell& shell);

    QWidget* context() override;
    std::optional<User> user() const override;
    std::optional<Tenant> sessionTenant() const override;
    QString schoolName() const override;
    QString userDisplayName() const override;
    QString userInitial() const override;
    bool isSuperAdmin() const override;
    bool isPlatformView() const override;
    QString selectedCampusName() const override;
    std::optional<QString> selectedCampusId() const override;
    std::optional<int> unreadNotificationsCount() const override;
    bool unreadCountUnknown() const override;
    QList<PlatformTenantItem> platformTenants() const override;
    bool platformTenantsFailed() const override;
    QList<CampusBranchModel> liveBranches() const override;
    void setSelectedCampus(const QString& name, const std::optional<QString>& id) override;
    void setLiveBranches(const QList<CampusBranchModel>& branches) override;
    void reloadLiveBranches(const std::optional<QString>& schoolId) override;
    void reloadPlatformTenants() override;
    void go(const QString& location) override;
    QCoro::Task<> pushNotifications() override;
    void reloadUnreadCount() override;
    void openSearch() override;
    void openShortcuts() override;
    void openAuditStream() override;
    void openAbout() override;
    void signOut() override;

private:
    DesktopShell& m_shell;
};
