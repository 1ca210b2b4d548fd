#pragma once

#include <QString>

// The running client's version and the ordering of release versions.
namespace AppVersion {

// The version this build reports to the update check.
QString current();

// Whether `candidate` is a later release than `reference`. The first three numeric parts decide
// ("v1.3" is 1.3.0, parts after the third are ignored); with equal numbers a pre-release such as
// "1.2.3-rc1" comes before "1.2.3", and pre-releases order by their dot-separated identifiers.
// Text that holds no version counts as 0.0.0.
bool isNewer(const QString& candidate, const QString& reference);

// Digits separated by single dots, nothing else ("1.3.0" but not "1.3.0-rc1" or "1..3").
bool isPlain(const QString& version);

} // namespace AppVersion
