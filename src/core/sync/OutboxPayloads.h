#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// Reading what a queued write carries, for the rules that act on its local rows.
namespace OutboxPayloads {

// A stored payload as JSON; a discarded value when the text is not JSON.
nlohmann::ordered_json parsed(const QString& payloadJson);

} // namespace OutboxPayloads
