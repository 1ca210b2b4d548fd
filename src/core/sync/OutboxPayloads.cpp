/*
 * Turns stored payload text into JSON in its key order, never throwing.
 */
#include "core/sync/OutboxPayloads.h"

using json = nlohmann::ordered_json;

namespace OutboxPayloads {

json parsed(const QString& payloadJson) {
    return json::parse(payloadJson.toStdString(), nullptr, false);
}

} // namespace OutboxPayloads
