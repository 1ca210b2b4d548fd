/*
 * Turns keyring reads, writes and deletions into blocking calls that return one Answer. Lookup,
 * store and erase each build a job and pass it to run, which checks the bus, waits for its turn,
 * starts the job and maps the outcome to a status. A lookup that ends as absent takes one more
 * step, a direct search on the bus. The flag m_busy and the signal idle tie nested calls together,
 * since a waiting call keeps handling events and can be entered again.
 */
#include "core/platform/SecretServiceKeyring.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <qt6keychain/keychain.h>

namespace {

const QString secretServiceName = QStringLiteral("org.freedesktop.secrets");

using Answer = SecretServiceKeyring::Answer;
using Status = SecretServiceKeyring::Answer::Status;

// The empty second field is the place of the secret, so a failure carries only its reason.
Answer failure(const QString& reason) {
    return {Status::failed, {}, reason};
}

// A method of the bus itself, answered or not within `timeout`.
std::optional<QVariant> askBus(QDBusConnection& bus, const QString& method, const QVariantList& arguments,
                               std::chrono::milliseconds timeout) {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"), method);
    call.setArguments(arguments);
    const QDBusMessage reply = bus.call(call, QDBus::Block, static_cast<int>(timeout.count()));
    // An empty reply counts as no answer, because front() on an empty list is undefined.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().front();
}

using Attributes = QMap<QString, QString>;

} // namespace

SecretServiceKeyring::SecretServiceKeyring(QString service, std::chrono::milliseconds timeout)
    : m_service(std::move(service))
    , m_timeout(timeout) {}

// QtKeychain cannot tell a missing bus from a refusal (both are "other errors"), so the bus is asked
// first whether a Secret Service runs there or can be started.
std::optional<Answer> SecretServiceKeyring::missingService() const {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return Answer{Status::noService, {}, QStringLiteral("no session bus")};
    // NameHasOwner tells only whether the service runs at this moment. Silence is reported as
    // failed and not as noService, since nothing is known about the service then.
    const std::optional<QVariant> running =
        askBus(bus, QStringLiteral("NameHasOwner"), {secretServiceName}, m_timeout);
    if (!running)
        return failure(QStringLiteral("the session bus does not answer"));
    if (running->toBool())
        return std::nullopt;
    const std::optional<QVariant> startable =
        askBus(bus, QStringLiteral("ListActivatableNames"), {}, m_timeout);
    if (!startable)
        return failure(QStringLiteral("the session bus does not answer"));
    // A service that is not running but can be activated counts as present: the bus starts it when
    // a message is sent to it.
    if (startable->toStringList().contains(secretServiceName))
        return std::nullopt;
    return Answer{Status::noService, {}, QStringLiteral("no Secret Service on the session bus")};
}

// True when the keyring is free. When called from inside another call's event loop, it opens a
// loop of its own that ends at idle or after m_timeout, whichever comes first; the flag then tells
// which of the two it was.
bool SecretServiceKeyring::waitForEarlierJob() {
    if (!m_busy)
        return true;
    QEventLoop loop;
    connect(this, &SecretServiceKeyring::idle, &loop, &QEventLoop::quit);
    QTimer::singleShot(m_timeout, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return !m_busy;
}

// Takes ownership of a job that is not started yet. `interpret` is called just for a job that
// ended without error and supplies the status that fits the operation; the other outcomes are
// mapped here. Each wait has its own time-out, so the bus questions, the turn and the job can add
// up to more than one m_timeout.
Answer SecretServiceKeyring::run(QKeychain::Job* job,
                                 const std::function<Answer(QKeychain::Job*)>& interpret) {
    // The job deletes itself once it finishes, even when that is after the time-out here.
    job->setAutoDelete(true);
    // With the fallback on, QtKeychain could keep the secret in plain text when no keyring is
    // available.
    job->setInsecureFallback(false);
    if (std::optional<Answer> missing = missingService()) {
        // Automatic deletion follows only from finishing, so a job that was never started has to
        // be deleted by hand.
        delete job;
        return *missing;
    }
    if (!waitForEarlierJob()) {
        delete job;
        return failure(QStringLiteral("the keyring is still busy with an earlier request"));
    }
    m_busy = true;
    std::optional<Answer> answer;
    QEventLoop loop;
    // Shared by the job's answer and the time-out. The flag drops before idle goes out, so a slot
    // that reacts to the signal finds the keyring free.
    const auto settle = [this, &loop] {
        m_busy = false;
        loop.quit();
        emit idle();
    };
    // The loop is the context object of this connection and of the timer below. Both end with it,
    // so a job that finishes after the time-out cannot reach the captured locals, which are gone
    // by then.
    connect(job, &QKeychain::Job::finished, &loop, [&answer, &interpret, &settle](QKeychain::Job* done) {
        switch (done->error()) {
        case QKeychain::NoError:
            answer = interpret(done);
            break;
        case QKeychain::EntryNotFound:
            answer = Answer{Status::absent, {}, {}};
            break;
        case QKeychain::NoBackendAvailable:
            answer = Answer{Status::noService, {}, done->errorString()};
            break;
        default:
            answer = failure(done->errorString());
        }
        settle();
    });
    QTimer::singleShot(m_timeout, &loop, settle);
    job->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Still empty means that the timer ended the loop. The message counts whole seconds: 60000 ms
    // gives 60, and 1500 ms gives 1.
    if (!answer)
        return failure(QStringLiteral("the keyring did not answer within %1 s")
                           .arg(std::chrono::duration_cast<std::chrono::seconds>(m_timeout).count()));
    return *answer;
}

Answer SecretServiceKeyring::lookup(const QString& account) {
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(account);
    // The cast holds because run hands back the very job it was given, a ReadPasswordJob.
    const Answer answer = run(job, [](QKeychain::Job* done) {
        return Answer{Status::found, static_cast<QKeychain::ReadPasswordJob*>(done)->binaryData(), {}};
    });
    return answer.status == Status::absent ? confirmAbsent(account) : answer;
}

// An entry in a locked collection reads as missing when no unlock prompt can be shown (a session
// without a prompter, a dismissed prompt), so "absent" is believed only when the Secret Service
// itself lists no such entry, locked or unlocked. QtKeychain files its entries under these two
// attributes.
Answer SecretServiceKeyring::confirmAbsent(const QString& account) const {
    // Qt D-Bus must know the map type before it can be sent as an argument; the static makes the
    // registration run once.
    static const QMetaType registered = qDBusRegisterMetaType<Attributes>();
    Q_UNUSED(registered);
    QDBusMessage call = QDBusMessage::createMethodCall(
        secretServiceName, QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    call << QVariant::fromValue(
        Attributes{{QStringLiteral("user"), account}, {QStringLiteral("server"), m_service}});
    const QDBusMessage reply =
        QDBusConnection::sessionBus().call(call, QDBus::Block, static_cast<int>(m_timeout.count()));
    // A usable reply has two lists, unlocked items first and locked ones second; the size check
    // guards both at() calls below.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return failure(QStringLiteral("the keyring's search failed: ") + reply.errorMessage());
    const auto unlocked = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(0));
    const auto locked = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(1));
    // One locked match is enough for this answer, even beside unlocked ones.
    if (!locked.isEmpty()) {
        Answer answer = failure(QStringLiteral("the keyring is locked"));
        answer.locked = true;
        return answer;
    }
    if (!unlocked.isEmpty())
        return failure(QStringLiteral("the keyring lists the entry but did not hand it out"));
    return Answer{Status::absent, {}, {}};
}

Answer SecretServiceKeyring::store(const QString& account, const QByteArray& secret) {
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(account);
    job->setBinaryData(secret);
    // Found means here that the entry now exists; the secret is not sent back.
    return run(job, [](QKeychain::Job*) { return Answer{Status::found, {}, {}}; });
}

Answer SecretServiceKeyring::erase(const QString& account) {
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(account);
    // Deleting an entry that does not exist also ends as absent, through the EntryNotFound case in
    // run.
    return run(job, [](QKeychain::Job*) { return Answer{Status::absent, {}, {}}; });
}
