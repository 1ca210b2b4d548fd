#include "core/network/WireDocument.h"

#include "core/network/ApiResponse.h"

#include <mutex>
#include <new>
#include <utility>
#include <vector>

static_assert(WireLimits::parseRoom >= qsizetype(simdjson::SIMDJSON_PADDING));

namespace {
using Json = nlohmann::ordered_json;
namespace dom = simdjson::dom;

// Answers up to this size are parsed with the buffers of their thread; larger ones with the
// process-wide buffers of KeptLargeBuffers.
constexpr std::size_t kSmallAnswerBytes = 1024 * 1024;

// Small working buffers and the depth limit. The parser counts a value inside the deepest array or
// object as a level of its own, so a document of the limit's depth may hold only empty ones there.
void resetParser(dom::parser& parser) {
    if (parser.allocate(simdjson::SIMDJSON_PADDING, std::size_t(WireLimits::maxJsonDepth)))
        throw std::bad_alloc();
}

// One parser per thread, reused, for small answers.
dom::parser& wireParser() {
    thread_local dom::parser parser = [] {
        dom::parser made;
        resetParser(made);
        return made;
    }();
    return parser;
}

// What kept buffers of large answers may hold, as retainedBytes estimates it: every page a parse
// wrote stays in memory while they are kept.
constexpr std::size_t kKeptBytes = 24 * 1024 * 1024;

// A parser holds a copy of the answer and the places of its structural characters.
std::size_t retainedBytes(const dom::parser& parser) {
    return parser.capacity() + sizeof(std::uint32_t) * parser.implementation->n_structural_indexes;
}

// A document holds the answer's strings (no more than the answer) and its tape.
std::size_t retainedBytes(const dom::document& document) {
    return document.capacity() +
           sizeof(std::uint64_t) * (document.tape[0] & simdjson::internal::JSON_VALUE_MASK);
}

// One parser and one document for large answers, kept between them process-wide: buffers
// allocated afresh page-fault on every page they touch, which costs a large answer several times
// its parse. Whatever the number of threads, at most one of each is kept, and only while its last
// parse left it within kKeptBytes (a list of ten thousand invoices, 11 MB, leaves about 17 MB in
// each); a second large answer at the same time, or a denser one, gets buffers of its own that are
// let go afterwards.
template <typename Buffers> class KeptLargeBuffers final {
public:
    static std::unique_ptr<Buffers> take() {
        const std::lock_guard lock(slot().mutex);
        return std::move(slot().kept);
    }

    // `buffers` must hold a parse that succeeded.
    static void giveBack(std::unique_ptr<Buffers> buffers) noexcept {
        if (retainedBytes(*buffers) > kKeptBytes)
            return;
        const std::lock_guard lock(slot().mutex);
        if (!slot().kept)
            slot().kept = std::move(buffers);
    }

    static void release() {
        std::unique_ptr<Buffers> released; // freed once the lock is let go
        const std::lock_guard lock(slot().mutex);
        released = std::move(slot().kept);
    }

private:
    struct Slot {
        std::mutex mutex;
        std::unique_ptr<Buffers> kept;
    };
    static Slot& slot() {
        static Slot kept;
        return kept;
    }
};

std::unique_ptr<dom::parser> takeLargeParser() {
    std::unique_ptr<dom::parser> parser = KeptLargeBuffers<dom::parser>::take();
    if (!parser) {
        parser = std::make_unique<dom::parser>();
        resetParser(*parser);
    }
    return parser;
}

std::unique_ptr<dom::document> takeLargeDocument() {
    std::unique_ptr<dom::document> document = KeptLargeBuffers<dom::document>::take();
    return document ? std::move(document) : std::make_unique<dom::document>();
}

// The documents of answers already let go, for the next answers: memory written for the first time
// costs a page fault for each of its pages, the larger part of parsing a delta's pages afresh. What
// is kept is bounded by the memory its parses wrote (retainedBytes), not by what it could take: a
// page's tape is sized for its answer's every byte but filled by a tenth of it, so counting the whole
// would keep only half of a pull's batch of pages and parse the rest afresh. One pool for the
// process, not one per thread: each worker thread would keep its own share, and a page that is gone
// could not let go of what idle workers hold.
class DocumentPool final {
public:
    static constexpr std::size_t keptMemory = 16 * 1024 * 1024;

    static DocumentPool& instance() {
        // Never destroyed: a document may be let go during the process's exit.
        static DocumentPool* const pool = new DocumentPool;
        return *pool;
    }

    std::unique_ptr<dom::document> take() {
        const std::lock_guard lock(m_mutex);
        if (m_free.empty())
            return std::make_unique<dom::document>();
        std::unique_ptr<dom::document> document = std::move(m_free.back());
        m_free.pop_back();
        m_memory -= retainedBytes(*document);
        return document;
    }

    // `document` must hold a parse that succeeded.
    static void giveBack(std::unique_ptr<dom::document> document) noexcept {
        if (document->capacity() > kSmallAnswerBytes) {
            KeptLargeBuffers<dom::document>::giveBack(std::move(document));
            return;
        }
        DocumentPool& pool = instance();
        const std::size_t memory = retainedBytes(*document);
        const std::lock_guard lock(pool.m_mutex);
        if (pool.m_memory + memory > keptMemory)
            return;
        try {
            pool.m_free.push_back(std::move(document));
        } catch (const std::bad_alloc&) {
            return;
        }
        pool.m_memory += memory;
    }

    void release() {
        std::vector<std::unique_ptr<dom::document>> released; // freed once the lock is let go
        const std::lock_guard lock(m_mutex);
        released = std::exchange(m_free, {});
        m_memory = 0;
    }

private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<dom::document>> m_free;
    std::size_t m_memory = 0;
};
} // namespace

WireDocument& WireDocument::operator=(WireDocument&& other) noexcept {
    if (this != &other) {
        if (m_document)
            DocumentPool::giveBack(std::move(m_document));
        m_document = std::move(other.m_document);
    }
    return *this;
}

WireDocument::~WireDocument() {
    if (m_document)
        DocumentPool::giveBack(std::move(m_document));
}

void WireDocument::releaseKeptBuffers() {
    KeptLargeBuffers<dom::parser>::release();
    KeptLargeBuffers<dom::document>::release();
    DocumentPool::instance().release();
}

std::optional<WireDocument> WireDocument::parse(const QByteArray& bytes) {
    if (bytes.size() > WireLimits::maxJsonBytes)
        return std::nullopt;
    const bool large = std::size_t(bytes.size()) > kSmallAnswerBytes;
    std::unique_ptr<dom::document> document =
        large ? takeLargeDocument() : DocumentPool::instance().take();
    std::unique_ptr<dom::parser> largeParser = large ? takeLargeParser() : nullptr;
    dom::parser& parser = large ? *largeParser : wireParser();
    // Bytes with room after them are read in place; others are copied into the parser's buffer.
    QByteArray handle = bytes; // data_ptr() is offered on a non-const array only; no copy is made
    const bool roomAfter = handle.data_ptr().freeSpaceAtEnd() >= WireLimits::parseRoom;
    dom::element root;
    const auto error =
        parser.parse_into_document(*document, bytes.constData(), std::size_t(bytes.size()), !roomAfter)
            .get(root);
    // What a failed parse left in the buffers is not known (the pool counts a document by its
    // tape): they are let go.
    if (error)
        return std::nullopt;
    if (largeParser)
        KeptLargeBuffers<dom::parser>::giveBack(std::move(largeParser));
    return WireDocument(std::move(document));
}

Json WireDocument::toJson(dom::element value) {
    switch (value.type()) {
    case dom::element_type::OBJECT: {
        Json object(Json::value_t::object);
        // Reserved: a member is not nothrow-movable, so every growth would copy the members so far.
        const dom::object members(value);
        object.get_ref<Json::object_t&>().reserve(members.size());
        for (const dom::key_value_pair member : members)
            object[std::string(member.key)] = toJson(member.value);
        return object;
    }
    case dom::element_type::ARRAY: {
        Json array(Json::value_t::array);
        auto& items = array.get_ref<Json::array_t&>();
        const dom::array values(value);
        items.reserve(values.size());
        for (const dom::element item : values)
            items.push_back(toJson(item));
        return array;
    }
    case dom::element_type::STRING:
        return Json(std::string(std::string_view(value)));
    case dom::element_type::INT64: {
        const std::int64_t number = std::int64_t(value);
        return number < 0 ? Json(number) : Json(std::uint64_t(number));
    }
    case dom::element_type::UINT64:
        return Json(std::uint64_t(value));
    case dom::element_type::DOUBLE:
        return Json(double(value));
    case dom::element_type::BOOL:
        return Json(bool(value));
    case dom::element_type::NULL_VALUE:
        break;
    }
    return Json(nullptr);
}

std::optional<dom::element> WireDocument::member(dom::element object, std::string_view key) {
    if (!object.is_object())
        return std::nullopt;
    std::optional<dom::element> found;
    for (const dom::key_value_pair member : dom::object(object)) {
        if (member.key == key)
            found = member.value;
    }
    return found;
}
