/*
 * Turns the publisher macros set at build time into strings the screens can show.
 */
#include "core/constants/PublisherInfo.h"

namespace PublisherInfo {

QString name() {
    return QStringLiteral(ORVO_PUBLISHER_NAME);
}

QString contact() {
    return QStringLiteral(ORVO_PUBLISHER_CONTACT);
}

QString address() {
    return QStringLiteral(ORVO_PUBLISHER_ADDRESS);
}

} // namespace PublisherInfo
