#pragma once

#include "core/utils/DisplayText.h"

// A count as a figure card shows it, its thousands grouped ("10,040"), as the money beside it is.
inline QString countText(qint64 count) {
    return display::count(count);
}
