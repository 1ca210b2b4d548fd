#pragma once

#include <QDateTime>
#include <QStringList>

// Moves files that can no longer be read out of the way without deleting them: each existing one is
// renamed beside itself to "<name>.unreadable-<yyyyMMdd-HHmmss>" (with a counter when that name is
// taken). Returns the new paths, in the order given; throws std::runtime_error, naming the file,
// when one cannot be renamed (files already moved stay moved).
QStringList setAsideFiles(const QStringList& paths, const QDateTime& at = QDateTime::currentDateTime());
