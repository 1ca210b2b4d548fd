/*
 * Hashes an approvals row over the members its equality compares, taking the raw JSON through
 * nlohmann's std::hash.
 */
#include "features/academics/data/models/PendingApprovalItemModel.h"

#include <QHash>
#include <functional>

size_t qHash(const PendingApprovalItemModel& model, size_t seed) {
    return qHashMulti(seed, model.id, model.kind, model.title, model.subtitle, model.campusName,
                      model.requestedByName, std::hash<nlohmann::ordered_json>{}(model.raw));
}
