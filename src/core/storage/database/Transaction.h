#pragma once

class Connection;

// Begins a transaction (a savepoint when one is already open) and rolls it back on destruction
// unless commit() ran, so an exception anywhere in the body leaves nothing behind.
class Transaction final {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    bool isOutermost() const { return m_depth == 1; }

private:
    Connection& m_connection;
    int m_depth;
    bool m_finished = false;
};
