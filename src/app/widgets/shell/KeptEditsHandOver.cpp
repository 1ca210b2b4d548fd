/*
 * Moves unsaved edits through the KeptEditsStore from one signed-in session to the next.
 * followSession records whose session it is, keepFrom writes the edits found under a widget tree
 * for that owner, and offerTo reads them back and hands them to the page whose route matches.
 * Store writes run as tasks nobody awaits, holding their own copies of the owner and edits.
 */
#include "app/widgets/shell/KeptEditsHandOver.h"

#include "core/di/ServiceLocator.h"
#include "core/storage/KeptEditsStore.h"
#include "core/utils/UnsavedWork.h"
#include "features/auth/domain/AuthBloc.h"

#include <QLoggingCategory>
#include <QWidget>

Q_LOGGING_CATEGORY(lcHandOver, "app.shell.keptedits")

namespace {

KeptEditsStore* keptEditsStore() {
    ServiceLocator& locator = ServiceLocator::instance();
    return locator.isRegistered<KeptEditsStore>() ? &locator.get<KeptEditsStore>() : nullptr;
}

// Runs on its own once the shell that asked may be gone: the store outlives it.
QCoro::Task<> keepInStore(KeptEditsStore& store, QString owner, QList<KeptEdits> edits) {
    // The caller drops the task, so a failure must end here in the log; nothing else would report
    // it.
    try {
        auto keeping = store.keep(std::move(owner), std::move(edits));
        co_await std::move(keeping);
    } catch (const std::exception& error) {
        qCWarning(lcHandOver) << "Unsaved edits of the ended session could not be kept:" << error.what();
    }
}

QCoro::Task<> forgetInStore(KeptEditsStore& store, QString owner, QString kind) {
    try {
        auto forgetting = store.forget(std::move(owner), std::move(kind));
        co_await std::move(forgetting);
    } catch (const std::exception& error) {
        qCWarning(lcHandOver) << "Edits taken back are still kept:" << error.what();
    }
}

} // namespace

KeptEditsHandOver::KeptEditsHandOver(Navigate navigate, QObject* parent)
    : QObject(parent)
    , m_navigate(std::move(navigate)) {
    followSession();
    if (ServiceLocator::instance().isRegistered<AuthBloc>())
        connect(&sl<AuthBloc>(), &AuthBloc::stateChanged, this, &KeptEditsHandOver::followSession);
}

// The owner is taken while signed in: by the time an ended session reaches the shell, the
// authentication state may already be signed out.
void KeptEditsHandOver::followSession() {
    ServiceLocator& locator = ServiceLocator::instance();
    const AuthSession* session =
        locator.isRegistered<AuthBloc>() ? locator.get<AuthBloc>().session() : nullptr;
    // Without a session the last owner stays set, so keepFrom can still file edits after sign-out.
    if (session)
        m_owner = KeptEditsStore::ownerOf(session->user.id, session->tenant.id);
}

void KeptEditsHandOver::keepFrom(const QObject* root, const QString& route) {
    KeptEditsStore* store = keptEditsStore();
    QList<KeptEdits> kept = UnsavedWork::keptUnder(root);
    if (!store || m_owner.isEmpty() || kept.isEmpty())
        return;
    // offerTo compares this route to find the page that gets the edits back.
    for (KeptEdits& edits : kept)
        edits.route = route;
    qCInfo(lcHandOver) << "The session ended with unsaved edits; kept for the next sign-in:" << kept.size();
    keepInStore(*store, m_owner, std::move(kept));
}

QCoro::Task<> KeptEditsHandOver::offerTo(QPointer<QWidget> page, QString route) {
    QPointer<KeptEditsHandOver> self(this);
    // Cleared before any return or suspension, so one call at most in this object's life can
    // navigate.
    const bool firstPage = std::exchange(m_firstPage, false);
    KeptEditsStore* store = keptEditsStore();
    const QString owner = m_owner;
    if (!store || owner.isEmpty())
        co_return;
    // The list is cached per owner; a failed read is cached as an empty list.
    if (!m_kept || m_keptOwner != owner) {
        QList<KeptEdits> kept;
        try {
            auto reading = store->keptFor(owner);
            kept = co_await std::move(reading);
        } catch (const std::exception& error) {
            qCWarning(lcHandOver) << "Kept edits unreadable:" << error.what();
        }
        if (!self)
            co_return;
        m_kept = std::move(kept);
        m_keptOwner = owner;
    }
    // Still the same user and school, and the page still shown.
    if (!page || m_owner != owner || m_kept->isEmpty())
        co_return;
    auto* work = dynamic_cast<UnsavedWork*>(page.data());
    for (qsizetype i = 0; i < m_kept->size(); ++i) {
        // A copy, because removeAt destroys the element before its kind is used below.
        const KeptEdits edits = m_kept->at(i);
        if (edits.route != route || !work || !work->takeBack(edits))
            continue;
        m_kept->removeAt(i);
        forgetInStore(*store, owner, edits.kind);
        co_return;
    }
    // Reached only when the page took nothing back, so the list still has a first entry.
    if (firstPage && m_navigate)
        m_navigate(m_kept->constFirst().route);
}
