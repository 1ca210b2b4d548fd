#pragma once

#include <optional>

class QLabel;

// The count on a notification bell: the unread notifications above 0 in white on red; a dash on
// the neutral tone while the count is not known (its read failed, or the first one is still on its
// way), so an unknown count never reads as none; nothing once it is known to be 0 or when nothing
// reads it. Used by the header strip's bell and the narrow frame's.
namespace bellbadge {

void show(QLabel& badge, std::optional<int> count, bool unknown);

} // namespace bellbadge
