/*
 * Keeps each thread's live scopes linked through m_outer, so they must end in the reverse order of
 * their making.
 */
#include "core/network/ReadScope.h"

#include "core/network/ReadState.h"
#include "core/network/RequestOptions.h"

namespace {
// The innermost scope alive on this thread.
thread_local const ReadScope* g_currentReadScope = nullptr;
} // namespace

ReadScope::ReadScope(const ReadStatus& read)
    : ReadScope(read.m_reading) {}

// m_read is set before this scope becomes current, so a null `read` takes over the enclosing
// scope's token.
ReadScope::ReadScope(std::shared_ptr<CancelToken> read)
    : m_read(read ? std::move(read) : current())
    , m_outer(g_currentReadScope) {
    g_currentReadScope = this;
}

ReadScope::~ReadScope() {
    g_currentReadScope = m_outer;
}

std::shared_ptr<CancelToken> ReadScope::current() {
    return g_currentReadScope ? g_currentReadScope->m_read : nullptr;
}
