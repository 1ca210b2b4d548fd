/*
 * Collects the staff list through a PagedReader, 200 records to a page, and turns the JSON objects
 * among them into members.
 */
#include "features/staff/data/repositories/StaffRemoteRepository.h"

#include "core/network/PagedReader.h"

StaffRemoteRepository::StaffRemoteRepository(DioClient& client)
    : m_client(client) {}

QCoro::Task<QList<StaffMember>> StaffRemoteRepository::fetchStaff(ReadToken read) {
    PagedReader reader(m_client, pageSize, read);
    const QString path = QStringLiteral("/staff/");
    const QueryParams noQuery;
    auto readAllTask = reader.readAll(path, noQuery);
    const QList<nlohmann::ordered_json> records = co_await std::move(readAllTask);
    QList<StaffMember> staff;
    staff.reserve(records.size());
    for (const auto& record : records) {
        // An object without any known key still becomes a member with blank fields; only
        // non-objects are dropped.
        if (record.is_object())
            staff.append(StaffMember::fromJson(record));
    }
    co_return staff;
}
