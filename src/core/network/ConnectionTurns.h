#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>
#include <QUrl>
#include <deque>
#include <memory>
#include <optional>

class CancelToken;
class ConnectionTicket;

// The access manager opens at most six connections to one server and queues further requests
// itself, where a request given up while it waits can no longer be held back: it leaves as soon as
// an abort frees a connection, before its own abort is handled. So requests wait for a connection
// here instead, and one cancelled while it waits never reaches the access manager.
class ConnectionTurns final {
public:
    static constexpr int perServer = 6;

private:
    friend class ConnectionTicket;
    struct Server {
        int busy = 0;
        std::deque<ConnectionTicket*> waiting;
        // Set when the client that owned the line is gone: nobody is woken any more.
        bool closed = false;
    };

public:
    // A connection to one server, given back when the turn ends.
    class Turn {
    public:
        Turn() = default;
        Turn(Turn&& other) noexcept;
        Turn& operator=(Turn&& other) noexcept;
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn() { end(); }
        void end();

    private:
        friend class ConnectionTurns;
        explicit Turn(std::shared_ptr<Server> server)
            : m_server(std::move(server)) {}
        std::shared_ptr<Server> m_server;
    };

    ConnectionTurns() = default;
    // Requests still waiting are never woken: the client whose work they would resume is gone.
    ~ConnectionTurns();
    ConnectionTurns(const ConnectionTurns&) = delete;
    ConnectionTurns& operator=(const ConnectionTurns&) = delete;

    // Waits, first come first served, for a connection to the server of `url`. Returns without a
    // turn once `cancel` is cancelled while it waits; the caller then sends nothing.
    QCoro::Task<std::optional<Turn>> take(QUrl url, std::shared_ptr<CancelToken> cancel);

private:
    static void giveBack(Server& server);

    QHash<QString, std::shared_ptr<Server>> m_servers;
};
