#pragma once

#include "core/platform/Keyring.h"

#include <QMap>
#include <optional>

// A keyring in memory that can be locked, can refuse or drop a write, and can hand out another
// secret than the one it holds: the answers a real keyring gives only on a desktop.
class FakeKeyring final : public Keyring {
public:
    Answer lookup(const QString& account) override {
        ++lookups;
        if (const std::optional<Answer> out = unavailable())
            return *out;
        if (substitute)
            return {Answer::Status::found, *substitute, {}};
        const auto it = entries.constFind(account);
        if (it == entries.constEnd())
            return {Answer::Status::absent, {}, {}};
        return {Answer::Status::found, it.value(), {}};
    }
    Answer store(const QString& account, const QByteArray& secret) override {
        ++stores;
        if (const std::optional<Answer> out = unavailable())
            return *out;
        if (refuseWrites)
            return {Answer::Status::failed, {}, QStringLiteral("the keyring refused the write")};
        if (!dropWrites)
            entries.insert(account, secret);
        return {Answer::Status::found, {}, {}};
    }
    Answer erase(const QString& account) override {
        if (const std::optional<Answer> out = unavailable())
            return *out;
        entries.remove(account);
        return {Answer::Status::absent, {}, {}};
    }

    QMap<QString, QByteArray> entries;
    bool noService = false;
    bool locked = false;
    // Answers "taken" to a write and keeps nothing.
    bool dropWrites = false;
    bool refuseWrites = false;
    // Handed out by every look-up in place of what is held.
    std::optional<QByteArray> substitute;
    int lookups = 0;
    int stores = 0;

private:
    std::optional<Answer> unavailable() const {
        if (noService)
            return Answer{Answer::Status::noService, {}, QStringLiteral("no keyring here")};
        if (locked)
            return Answer{Answer::Status::failed, {}, QStringLiteral("the keyring is locked"), true};
        return std::nullopt;
    }
};
