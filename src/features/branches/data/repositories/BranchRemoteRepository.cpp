#include "features/branches/data/repositories/BranchRemoteRepository.h"

#include "core/network/DioClient.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcBranches, "app.branches")

using Json = nlohmann::ordered_json;

// The rows of a list answer: a bare array, or the "results" array of an object.
const Json* candidateRows(const Json& body) {
    if (body.is_array())
        return &body;
    if (body.is_object()) {
        const auto results = body.find("results");
        if (results != body.end() && results->is_array())
            return &*results;
    }
    return nullptr;
}
} // namespace

BranchRemoteRepository::BranchRemoteRepository(DioClient& client)
    : m_client(client) {}

const QStringList& BranchRemoteRepository::sourcePaths() {
    static const QStringList paths{QStringLiteral("/tenants/branches/"), QStringLiteral("/branches/"),
                                   QStringLiteral("/campuses/")};
    return paths;
}

QCoro::Task<QList<CampusBranchModel>> BranchRemoteRepository::getBranches(std::optional<QString> schoolId) {
    for (const QString& path : sourcePaths()) {
        try {
            QList<CampusBranchModel> branches = co_await activeBranchesAt(path, schoolId);
            if (!branches.isEmpty())
                co_return branches;
        } catch (const std::exception& error) {
            // Older backends lack some of the paths; the next one may still answer.
            qCDebug(lcBranches) << "Branch source" << path << "failed:" << error.what();
        } catch (...) {
            qCDebug(lcBranches) << "Branch source" << path << "failed";
        }
    }
    co_return QList<CampusBranchModel>{};
}

QCoro::Task<QList<CampusBranchModel>>
BranchRemoteRepository::activeBranchesAt(QString path, std::optional<QString> schoolId) {
    HttpHeaders headers;
    if (schoolId && !schoolId->isEmpty()) {
        const QByteArray value = schoolId->toUtf8();
        headers = {{QByteArrayLiteral("X-School-ID"), value}, {QByteArrayLiteral("X-Tenant-ID"), value}};
    }
    const ApiResponse response = co_await m_client.get(path, {}, headers);
    QList<CampusBranchModel> branches;
    if (response.statusCode != 200)
        co_return branches;
    const Json body = response.json();
    const Json* rows = candidateRows(body);
    if (!rows)
        co_return branches;
    for (const Json& row : *rows) {
        // A row that is not an object discredits the whole answer (fromJson throws).
        CampusBranchModel branch = CampusBranchModel::fromJson(row);
        if (branch.isActive)
            branches.append(std::move(branch));
    }
    co_return branches;
}
