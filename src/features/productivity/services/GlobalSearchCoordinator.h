#pragma once

#include "core/network/ReadToken.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>

class AppDatabase;
class DioClient;

// The groups of hits, in the order the dialog lists its filters after "All".
enum class SearchCategory { student, staff, academicClass, invoice };

// One hit: two display lines and the route of the module that shows such records. The second line
// is the subtitle followed by the figures (an amount, a status), which show whole where the
// subtitle's words give way.
struct GlobalSearchResult {
    QString title;
    QString subtitle;
    SearchCategory category = SearchCategory::student;
    QString route;
    QString figures;

    // The second line as one text.
    QString secondLine() const {
        return figures.isEmpty() ? subtitle : subtitle + QStringLiteral(" · ") + figures;
    }

    bool operator==(const GlobalSearchResult&) const = default;
};

// Finds students, staff, fee invoices and class names for one text. Students come from the backend
// and, when it gives none, from the local store; staff and invoices from the backend only; classes
// from a fixed list. Keeps nothing between searches.
class GlobalSearchCoordinator final {
public:
    static constexpr std::chrono::milliseconds defaultReadTimeout{3000};
    static constexpr int maxBackendStudents = 20;
    static constexpr int maxLocalStudents = 10;

    // `readTimeout` replaces the client's receive time-out for each backend read.
    GlobalSearchCoordinator(AppDatabase& database, DioClient& client,
                            std::chrono::milliseconds readTimeout = defaultReadTimeout);

    static QString routeOf(SearchCategory category);
    static const QStringList& classNames();

    // The hits for `text` (trimmed and lower-cased; blank gives none and sends nothing) in the
    // groups of `category`, all groups when none. Backend reads run one after another and a failure
    // costs only its own hits while others are found; when nothing is found the first failure reaches
    // the caller, as does a failure of the local store.
    QCoro::Task<QList<GlobalSearchResult>> search(std::optional<SearchCategory> category, QString text,
                                                  ReadToken read = {});

    // The local fallback alone: the first students of the active school in the local store whose name
    // or admission number holds `query` (already trimmed and lower-cased); none without a school.
    QCoro::Task<QList<GlobalSearchResult>> localStudents(QString query);

private:
    // Hits from the backend's students; none when the read fails, which `failure` then holds.
    QCoro::Task<QList<GlobalSearchResult>> backendStudents(QString query, std::exception_ptr* failure,
                                                           ReadToken read);
    // Staff, then invoices; a failure ends only its own read, keeping the hits made before it, and is
    // kept in `failure` unless an earlier one is.
    QCoro::Task<> staffAndInvoices(QString query, std::optional<SearchCategory> category,
                                   QList<GlobalSearchResult>* hits, std::exception_ptr* failure,
                                   ReadToken read);
    // The listed items of GET `path`?search=`query`; an answer without its list fails.
    QCoro::Task<nlohmann::ordered_json> searchList(QString path, QString query, ReadToken read);

    AppDatabase& m_database;
    DioClient& m_client;
    std::chrono::milliseconds m_readTimeout;
};
