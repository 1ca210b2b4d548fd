// The same awaits with every temporary named in a local first: nothing to report.
#include "../Awaitables.h"

#include <utility>

QCoro::Task<int> namedMaker() {
    const Maker maker(1);
    QCoro::Task<int> running = maker.run();
    co_return co_await std::move(running);
}

QCoro::Task<int> namedCall() {
    const Caller call;
    QCoro::Task<int> calling = call(3, QString());
    co_return co_await std::move(calling);
}

QCoro::Task<int> namedText() {
    const QString text = QStringLiteral("y");
    QCoro::Task<int> measuring = lengthOf(text);
    co_return co_await std::move(measuring);
}
