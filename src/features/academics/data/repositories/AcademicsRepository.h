#pragma once

#include "features/academics/data/models/AcademicClassModel.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class DioClient;

// The client of the backend's academic endpoints.
class AcademicsRepository final {
public:
    explicit AcademicsRepository(DioClient& client);

    // The classes with their sections, in the backend's order; "branch" is sent when `branchId` is
    // given. Any failure gives an empty list; never throws.
    QCoro::Task<QList<AcademicClassModel>> fetchClasses(std::optional<QString> branchId = std::nullopt);

private:
    DioClient& m_client;
};
