#include "features/branches/data/repositories/BranchRemoteRepository.h"

#include "core/network/DioClient.h"
#include "core/network/ListAnswer.h"
#include "core/utils/JsonReader.h"

#include <QLoggingCategory>
#include <exception>

namespace {
Q_LOGGING_CATEGORY(lcBranches, "app.branches")

using Json = nlohmann::ordered_json;
} // namespace

BranchRemoteRepository::BranchRemoteRepository(DioClient& client)
    : m_client(client) {}

const QStringList& BranchRemoteRepository::sourcePaths() {
    static const QStringList paths{QStringLiteral("/tenants/branches/"), QStringLiteral("/branches/"),
                                   QStringLiteral("/campuses/")};
    return paths;
}

QCoro::Task<QList<CampusBranchModel>> BranchRemoteRepository::getBranches(std::optional<QString> schoolId,
                                                                          ReadToken read) {
    // Only a path that answered with a list makes an empty result true; when none did, nothing was
    // read, and "no campuses" would be a guess.
    bool anyListRead = false;
    std::exception_ptr lastFailure;
    // Every source is asked within the read that asked for the campuses: once it is given up (another
    // school signed in), no later source is asked under the school it named.
    for (const QString& path : sourcePaths()) {
        read.check();
        try {
            auto activeBranchesAtTask = activeBranchesAt(path, schoolId, read);
            std::optional<QList<CampusBranchModel>> branches = co_await std::move(activeBranchesAtTask);
            if (!branches)
                continue;
            anyListRead = true;
            if (!branches->isEmpty())
                co_return std::move(*branches);
        } catch (const std::exception& error) {
            // Older backends lack some of the paths; the next one may still answer.
            qCDebug(lcBranches) << "Branch source" << path << "failed:" << error.what();
            lastFailure = std::current_exception();
        } catch (...) {
            qCDebug(lcBranches) << "Branch source" << path << "failed";
            lastFailure = std::current_exception();
        }
    }
    // The read fails as its last source did (not reached, refused), or as unreadable when every
    // source answered with something other than a list.
    if (!anyListRead && lastFailure)
        std::rethrow_exception(lastFailure);
    if (!anyListRead)
        throw JsonFormatError("no campus source answered with a list");
    co_return QList<CampusBranchModel>{};
}

QCoro::Task<std::optional<QList<CampusBranchModel>>>
BranchRemoteRepository::activeBranchesAt(QString path, std::optional<QString> schoolId, ReadToken read) {
    HttpHeaders headers;
    if (schoolId && !schoolId->isEmpty()) {
        const QByteArray value = schoolId->toUtf8();
        headers = {{QByteArrayLiteral("X-School-ID"), value}, {QByteArrayLiteral("X-Tenant-ID"), value}};
    }
    auto getTask = m_client.get(read, path, {}, headers);
    const ApiResponse response = co_await std::move(getTask);
    if (response.statusCode != 200)
        co_return std::nullopt;
    const Json body = response.json();
    // A path that answers without a list is tried no further; the next one may hold the campuses.
    const Json* rows = nullptr;
    try {
        rows = &listanswer::records(body);
    } catch (const MalformedListAnswer&) {
        co_return std::nullopt;
    }
    QList<CampusBranchModel> branches;
    for (const Json& row : *rows) {
        // A row that is not an object discredits the whole answer (fromJson throws).
        CampusBranchModel branch = CampusBranchModel::fromJson(row);
        if (branch.isActive)
            branches.append(std::move(branch));
    }
    co_return branches;
}
