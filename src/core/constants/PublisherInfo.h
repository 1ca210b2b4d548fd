#pragma once

#include <QString>

// Who publishes this build, as the build was configured (ORVO_PUBLISHER_* CMake cache entries).
// Each value is empty when the build did not set it; screens leave an empty value out.
namespace PublisherInfo {
QString name();
QString contact();
QString address();
} // namespace PublisherInfo
