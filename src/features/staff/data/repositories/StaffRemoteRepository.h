#pragma once

#include "core/network/ReadToken.h"
#include "features/staff/data/models/StaffMember.h"

#include <QCoro/QCoroTask>
#include <QList>

class DioClient;

// Reads the school's staff directory.
class StaffRemoteRepository final {
public:
    static constexpr int pageSize = 200;

    explicit StaffRemoteRepository(DioClient& client);

    // Every page of "/staff/", in the server's order; items that are not objects are skipped.
    // Failures reach the caller, a page that holds no list among them.
    QCoro::Task<QList<StaffMember>> fetchStaff(ReadToken read = {});

private:
    DioClient& m_client;
};
