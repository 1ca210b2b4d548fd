#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <initializer_list>

using QueryParams = QList<QPair<QString, QString>>;

// "/seg1/seg2/…/" with every segment percent-encoded as exactly one path segment, so an id holding
// "/", "?" or "#" stays inside its own segment. A segment that is empty, "." or ".." would address
// another endpoint once the path is normalised, so it throws std::invalid_argument.
QString apiPath(std::initializer_list<QString> segments);

// A stored path that can only name a resource below the API root: no scheme or host of its own, no
// "." or ".." segment (also when percent-encoded), no backslash, blank or control character.
bool isPathBelowApiRoot(const QString& path);

// "k1=v1&k2=v2" with every name and value fully percent-encoded ("+" becomes "%2B", so a search
// for "C++" arrives as "C++"). Empty for no parameters.
QString encodeQuery(const QueryParams& query);
