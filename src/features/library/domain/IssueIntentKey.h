#pragma once

#include <QDate>
#include <QString>
#include <optional>

// One idempotency key per loan intent (copy, member, due date, notes): a confirmation retried after
// a failure sends the same key, so the server cannot lend twice; a changed intent, or a loan that
// went through, gets a fresh one.
class IssueIntentKey final {
public:
    QString keyFor(const QString& copyId, const QString& memberId, QDate dueDate, const QString& notes);
    // After a confirmed loan: the next intent, even an equal one, is a new loan.
    void renew() { m_current.reset(); }

private:
    struct Intent {
        QString copyId;
        QString memberId;
        QDate dueDate;
        QString notes;
        QString key;
    };
    std::optional<Intent> m_current;
};
