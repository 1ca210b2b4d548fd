/*
 * Picks the parent or the student call of the repository by recipient, and folds the server's yes
 * or no and any thrown std::exception into one Outcome with its message.
 */
#include "features/students/services/PortalCredentials.h"

#include "core/errors/StateError.h"
#include "core/network/FailureMessage.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"

QCoro::Task<PortalCredentials::Outcome> PortalCredentials::send(Recipient recipient, QString id) const {
    const bool toParent = recipient == Recipient::Parent;
    const QString who = toParent ? QStringLiteral("parent.") : QStringLiteral("student.");
    try {
        // Thrown inside the try, so a null repository reaches the caller as an unsent Outcome
        // through the catch below and not as an exception.
        if (!m_students)
            throw StateError(QStringLiteral("the student directory is not available"));
        QCoro::Task<bool> request =
            toParent ? m_students->sendParentCredentials(id) : m_students->sendStudentCredentials(id);
        const bool sent = co_await std::move(request);
        co_return Outcome{sent, (sent ? QStringLiteral("Portal credentials dispatched to ")
                                      : QStringLiteral("Failed to dispatch credentials to ")) +
                                    who};
    } catch (const std::exception& error) {
        co_return Outcome{false, QStringLiteral("Failed to dispatch credentials: ") + failureMessage(error)};
    }
}
