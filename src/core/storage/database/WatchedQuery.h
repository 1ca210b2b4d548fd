#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class AppDatabase;

// A select that runs once at once and again after every committed write to a table it reads.
// Several writes in one turn of the event loop cause one re-run. Read the result in value() when
// updated() fires; failed() reports a run that threw (the previous value stays).
class QueryWatcher : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QueryWatcher)

public:
    ~QueryWatcher() override;
    const QSet<QString>& tables() const { return m_tables; }

Q_SIGNALS:
    void updated();
    void failed(const QString& message);

protected:
    QueryWatcher(AppDatabase& database, QSet<QString> tables);
    // Starts the query; the task must not touch this object after it suspends.
    virtual QCoro::Task<> fetch() = 0;
    virtual void takeResult() = 0;

private:
    void onTablesUpdated(const QSet<QString>& tables);
    void schedule();
    void start();
    QCoro::Task<> run();

    QSet<QString> m_tables;
    bool m_scheduled = false;
    bool m_running = false;
    bool m_dirty = false;
};

template <typename T> class WatchedQuery final : public QueryWatcher {
public:
    using Runner = std::function<QCoro::Task<T>()>;

    WatchedQuery(AppDatabase& database, QSet<QString> tables, Runner runner)
        : QueryWatcher(database, std::move(tables))
        , m_runner(std::move(runner))
        , m_pending(std::make_shared<std::optional<T>>()) {}

    // The latest result; empty until the first run has finished.
    const std::optional<T>& value() const { return m_value; }

protected:
    QCoro::Task<> fetch() override { return fetchInto(m_runner(), m_pending); }
    void takeResult() override {
        m_value = std::move(*m_pending);
        m_pending->reset();
    }

private:
    static QCoro::Task<> fetchInto(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> out) {
        out->emplace(co_await std::move(task));
    }

    Runner m_runner;
    std::shared_ptr<std::optional<T>> m_pending;
    std::optional<T> m_value;
};
