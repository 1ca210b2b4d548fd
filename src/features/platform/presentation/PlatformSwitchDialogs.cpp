/*
 * Hands a new tenant to the registered AuthBloc, waits for its answer and tells the user the
 * outcome in a snack bar. Both switches take the single slot, build a TenantModel and go through
 * runSwitch, which judges success by the tenant the session holds afterwards. A school switch
 * first looks for writes still out, asks about unsaved edits and looks again, while a campus
 * switch goes straight to the state machine. The two dialog functions open a dialog over a reader
 * made for it and wait until it is done.
 */
#include "features/platform/presentation/PlatformSwitchDialogs.h"

#include "core/di/ServiceLocator.h"
#include "core/network/SchoolSwitchHold.h"
#include "core/network/WriteInFlight.h"
#include "core/utils/DisplayText.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/branches/data/repositories/BranchRemoteRepository.h"
#include "features/branches/services/CampusReads.h"
#include "features/platform/data/repositories/PlatformTenantRepository.h"
#include "features/platform/presentation/CampusPickerDialog.h"
#include "features/platform/presentation/TenantsDirectoryDialog.h"
#include "features/platform/services/TenantReads.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/SnackBar.h"
#include "ui/widgets/UnsavedWorkQuestion.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcSwitch, "app.platform.switch")

using namespace std::chrono_literals;

namespace {

const QString kAllCampuses = QStringLiteral("All Campuses (HQ)");

// Null when no AuthBloc is registered, so callers test the result. The registration is checked
// before get() is called.
AuthBloc* registeredBloc() {
    auto& locator = ServiceLocator::instance();
    return locator.isRegistered<AuthBloc>() ? &locator.get<AuthBloc>() : nullptr;
}

// `failure` is a fragment without capital or full stop, because it is set into "Could not switch
// to %1: %2." after the colon.
struct SwitchOutcome {
    bool switched = false;
    QString failure;
};

// Switches run one at a time, so each outcome (the state machine's failure signal and the
// session's tenant afterwards) belongs to the request that waits for it.
bool switchRunning = false;

// Holds the one switch slot for as long as the object lives. The first slot finds the flag false
// and holds it; a second one built meanwhile gets held() == false, and its destructor leaves the
// flag alone, so a refused request cannot free the slot of the running one. As a local of a
// coroutine it lives across every co_await and is released on each way out.
class SwitchSlot {
public:
    SwitchSlot()
        : m_held(!switchRunning) {
        switchRunning = true;
    }
    ~SwitchSlot() {
        if (m_held)
            switchRunning = false;
    }
    // A copy would clear the flag a second time, possibly while another switch holds it.
    SwitchSlot(const SwitchSlot&) = delete;
    SwitchSlot& operator=(const SwitchSlot&) = delete;
    bool held() const { return m_held; }

private:
    bool m_held;
};

const QString kSwitchBusy =
    QStringLiteral("Another school or campus switch is still running; try again when it has finished.");

// Runs the switch through the state machine and tells whether the session took `tenant`.
QCoro::Task<SwitchOutcome> runSwitch(AuthBloc* bloc, TenantModel tenant) {
    // The state machine can be destroyed while the switch is awaited; the guard is then null and
    // `bloc` must not be touched again.
    QPointer<AuthBloc> guard(bloc);
    SwitchOutcome outcome;
    bool failed = false;
    // The connection lives only as long as this local, so the lambda cannot run after the
    // variables it captures by reference are gone.
    QObject listener;
    QObject::connect(bloc, &AuthBloc::tenantSwitchFailed, &listener, [&](const QString& message) {
        failed = true;
        outcome.failure = message;
    });
    // A named event: a temporary built inside the co_await expression is not kept safely here.
    AuthEvent event = SwitchTenantRequested{tenant};
    auto handleTask = bloc->handle(std::move(event));
    co_await std::move(handleTask);
    if (!guard) {
        outcome.failure = QStringLiteral("the session ended");
        co_return outcome;
    }
    const AuthSession* session = bloc->session();
    // Three things must hold: no failure signal came, a session exists, and its tenant equals the
    // requested one when compared as a plain Tenant. A switch that ended without a signal but left
    // the old tenant in place therefore counts as failed.
    outcome.switched = !failed && session && static_cast<const Tenant&>(session->tenant) == tenant;
    // The state machine's own message wins; a reason is made up here only when it gave none.
    if (!outcome.switched && outcome.failure.isEmpty())
        outcome.failure =
            session ? QStringLiteral("the session kept its school") : QStringLiteral("no signed-in session");
    co_return outcome;
}

// Why the school cannot change now: writes sent under it whose outcome the cashier or clerk has
// not yet been shown. Empty when none is out.
QString writesHoldingTheSchool() {
    const QStringList writes = WriteInFlight::pending();
    if (writes.isEmpty())
        return {};
    // Both values go into one arg() call, so a "%2" inside the name of a write stays text.
    return QStringLiteral("%1 %2 still waiting for the server's answer")
        .arg(writes.join(QStringLiteral(", ")), display::noun(writes.size(), u"is", u"are"));
}

} // namespace

// The strings are taken by value because the coroutine can still be running when the caller's own
// strings are gone.
QCoro::Task<bool> PlatformSwitchDialogs::switchSchool(QWidget* context, QString tenantCode, QString tenantId,
                                                      QString tenantName) {
    QPointer<QWidget> host(dialogchrome::feedbackHost(context));
    // Taken before the first wait and kept to the end, so a second switch is refused even while
    // the question about unsaved edits is still open.
    const SwitchSlot slot;
    if (!slot.held()) {
        SnackBar::show(host, kSwitchBusy, SnackBar::Kind::Error, 4s);
        co_return false;
    }
    try {
        const TenantModel tenant(tenantId, tenantName, tenantCode, QStringLiteral("ALL"), kAllCampuses);
        // Starts as a success, which stands only when no AuthBloc is registered. With one, each
        // path below sets the result anew or returns.
        SwitchOutcome outcome{true, {}};
        QString previous;
        if (const AuthBloc* known = registeredBloc()) {
            // The name is copied now, as the session may hold another tenant, or be gone, once the
            // switch has been tried.
            if (const AuthSession* session = known->session())
                previous = session->tenant.name;
            // A write already sent ends where it began: its outcome is shown under its own school.
            outcome.failure = writesHoldingTheSchool();
            if (outcome.failure.isEmpty()) {
                // Edits saved nowhere yet go with the old school's rows.
                auto mayDiscardAllTask =
                    unsavedwork::mayDiscardAll(host, QStringLiteral("Switching to ") + tenantName);
                const bool discard = co_await std::move(mayDiscardAllTask);
                if (!discard)
                    co_return false; // the user keeps editing under the school they are in
                // A save may have been started while the question was open.
                outcome.failure = writesHoldingTheSchool();
            }
            // Looked up again because the question may have stayed open for long, and the state
            // machine found before it may no longer be registered.
            AuthBloc* bloc = registeredBloc();
            if (outcome.failure.isEmpty() && bloc) {
                // From the check above until the session holds the new school, no write leaves.
                const SchoolSwitchHold holding;
                auto runSwitchTask = runSwitch(bloc, tenant);
                outcome = co_await std::move(runSwitchTask);
            } else {
                // Reached when writes are out or the state machine has gone. The reason about the
                // writes is kept; only an empty one is filled in.
                outcome.switched = false;
                if (outcome.failure.isEmpty())
                    outcome.failure = QStringLiteral("the session ended");
            }
        }
        // The host can be destroyed during the waits. Nothing can be shown then, but the caller
        // still gets the result.
        if (!host)
            co_return outcome.switched;
        if (outcome.switched) {
            SnackBar::show(host,
                           QStringLiteral("Active school switched to %1 (%2)").arg(tenantName, tenantCode),
                           SnackBar::Kind::Success, 3s, QStringLiteral("check_circle"));
        } else {
            qCWarning(lcSwitch) << "School switch failed:" << outcome.failure;
            QString message = QStringLiteral("Could not switch to %1: %2.").arg(tenantName, outcome.failure);
            // Formatted on its own and appended, so a percent sign in the first sentence is never
            // taken for a place to fill.
            if (!previous.isEmpty())
                message += QStringLiteral(" %1 stays active.").arg(previous);
            SnackBar::show(host, message, SnackBar::Kind::Error, 4s, QStringLiteral("error"));
        }
        co_return outcome.switched;
    } catch (const std::exception& error) {
        // The exception text goes to the log only. Turning it into false here matters to callers
        // that drop the task, as nobody would receive the exception.
        qCWarning(lcSwitch) << "School switch failed:" << error.what();
        if (host)
            SnackBar::show(host, QStringLiteral("Could not switch to %1.").arg(tenantName),
                           SnackBar::Kind::Error);
        co_return false;
    }
}

QCoro::Task<bool> PlatformSwitchDialogs::switchCampus(QWidget* context, std::optional<QString> branchId,
                                                      QString branchName) {
    QPointer<QWidget> host(dialogchrome::feedbackHost(context));
    const SwitchSlot slot;
    if (!slot.held()) {
        SnackBar::show(host, kSwitchBusy, SnackBar::Kind::Error, 4s);
        co_return false;
    }
    try {
        SwitchOutcome outcome{true, {}};
        AuthBloc* bloc = registeredBloc();
        // Without a session there is nothing to switch, and the outcome stays the success it
        // started as.
        if (const AuthSession* session = bloc ? bloc->session() : nullptr) {
            const Tenant& current = session->tenant;
            // Id, name and code carry over from the session and only the campus changes. The model
            // is built before the wait, since `current` refers into the session that the switch
            // may replace.
            const TenantModel tenant(current.id, current.name, current.code, branchId, branchName);
            auto runSwitchTask = runSwitch(bloc, tenant);
            outcome = co_await std::move(runSwitchTask);
        }
        if (!host)
            co_return outcome.switched;
        if (outcome.switched) {
            // The match is case-sensitive: "All Campuses (HQ)" gets the head-office glyph, while
            // "Hall Road" contains only "all" and gets the ordinary one.
            const QString glyph = branchName.contains(QLatin1String("All"), Qt::CaseSensitive)
                                      ? QStringLiteral("corporate_fare")
                                      : QStringLiteral("business");
            SnackBar::show(host, QStringLiteral("Active campus switched to ") + branchName,
                           SnackBar::Kind::Success, 2s, glyph);
        } else {
            qCWarning(lcSwitch) << "Campus switch failed:" << outcome.failure;
            SnackBar::show(host,
                           QStringLiteral("Could not switch to %1: %2.").arg(branchName, outcome.failure),
                           SnackBar::Kind::Error, 4s, QStringLiteral("error"));
        }
        co_return outcome.switched;
    } catch (const std::exception& error) {
        qCWarning(lcSwitch) << "Campus switch failed:" << error.what();
        if (host)
            SnackBar::show(host, QStringLiteral("Could not switch to %1.").arg(branchName),
                           SnackBar::Kind::Error);
        co_return false;
    }
}

QCoro::Task<> PlatformSwitchDialogs::showCampusPickerDialog(QWidget* context) {
    if (!context)
        co_return;
    // These values are what the picker shows when nobody is signed in; a session overwrites them
    // below.
    CampusPickerDialog::Values values;
    values.schoolName = QStringLiteral("No active school");
    values.currentCampusName = kAllCampuses;
    if (const AuthBloc* bloc = registeredBloc()) {
        if (const AuthSession* session = bloc->session()) {
            const Tenant& tenant = session->tenant;
            values.schoolName = tenant.name;
            // A tenant without an id is identified by its code instead.
            values.schoolId = tenant.id.isEmpty() ? tenant.code : tenant.id;
            values.currentCampusName = tenant.branchName.value_or(kAllCampuses);
        }
    }
    auto* reads = new CampusReads(slIfRegistered<BranchRemoteRepository>());
    // Held weakly, as the dialog may be destroyed while this function waits for it.
    QPointer<OverlayDialog> dialog = new CampusPickerDialog(context, std::move(values), reads);
    dialog->open();
    auto waitForTask = OverlayDialog::waitFor(dialog);
    co_await std::move(waitForTask);
}

QCoro::Task<> PlatformSwitchDialogs::showTenantsDirectoryDialog(QWidget* context,
                                                                QList<PlatformTenantItem> initialTenants) {
    if (!context)
        co_return;
    // Made without a parent here; the directory's constructor makes itself the parent, so the
    // reader is deleted together with the dialog.
    auto* reads = new TenantReads(slIfRegistered<PlatformTenantRepository>());
    QPointer<OverlayDialog> dialog = new TenantsDirectoryDialog(context, reads, std::move(initialTenants));
    dialog->open();
    auto waitForTask = OverlayDialog::waitFor(dialog);
    co_await std::move(waitForTask);
}
