#include "features/academics/data/repositories/AcademicsRepository.h"

#include "core/network/DioClient.h"
#include "core/network/PagedReader.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcAcademics, "app.academics")
} // namespace

AcademicsRepository::AcademicsRepository(DioClient& client)
    : m_client(client) {}

QCoro::Task<QList<AcademicClassModel>> AcademicsRepository::fetchClasses(std::optional<QString> branchId) {
    QList<AcademicClassModel> classes;
    try {
        QueryParams query;
        if (branchId)
            query.append({QStringLiteral("branch"), *branchId});
        const QString path = QStringLiteral("/academics/classes/");
        const ApiResponse response = co_await m_client.get(path, query);
        for (const auto& object : pageRecords(response.json())) {
            if (object.is_object())
                classes.append(AcademicClassModel::fromJson(object));
        }
    } catch (const std::exception& error) {
        qCDebug(lcAcademics) << "The classes could not be read:" << error.what();
        classes.clear();
    }
    co_return classes;
}
