#pragma once

#include <memory>

class CancelToken;
class ReadStatus;

// Ties the GET requests a read sends to that read, so they are aborted when it is given up (a newer
// read of its state, forget(), the state's end). ReadState::read() makes its read current while it
// calls the fetch; DioClient takes the current read when a request is asked for and cancels that
// request with it. QCoro tasks start at once, so a repository that asks DioClient before it awaits
// anything else is caught. A fetch that awaits something else first (the store, a lock, an earlier
// answer) asks after the scope has ended: its requests are not tied to the read, and their answers
// are still only dropped by the read's ticket.
class ReadScope final {
public:
    // The newest read `read` began is current until this scope ends.
    explicit ReadScope(const ReadStatus& read);
    // A read taken earlier with current() is current again, for a reader that goes on sending after
    // an await (the pages of a list); none leaves the current read as it is.
    explicit ReadScope(std::shared_ptr<CancelToken> read);
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

    // The read current now, cancelled when it is given up; none outside every scope.
    static std::shared_ptr<CancelToken> current();

    // `fetch()` called with `read`'s newest read current.
    template <typename Fetch> static auto call(const ReadStatus& read, Fetch& fetch) {
        const ReadScope scope(read);
        return fetch();
    }

private:
    std::shared_ptr<CancelToken> m_read;
    const ReadScope* m_outer;
};
