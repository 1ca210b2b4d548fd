/*
 * Orders version texts by turning each into three numbers and a list of pre-release identifiers.
 * isNewer parses both sides and compares the numbers first, then the identifiers. Parsing does not
 * fail: text without a leading version becomes 0.0.0, which loses to any release with a number
 * above zero. isPlain stands apart as a strict check of the form, for callers that put the version
 * into an address.
 */
#include "core/updater/AppVersion.h"

#include <QRegularExpression>
#include <QStringList>
#include <array>

namespace {

struct ParsedVersion {
    // Parts the text leaves out stay zero, so "1.3" equals "1.3.0".
    std::array<qint64, 3> numbers{0, 0, 0};
    QStringList preRelease; // empty for a release
};

ParsedVersion parse(const QString& text) {
    // The dot must match line breaks as well; otherwise a tag with a break in its middle would
    // fail the whole match and the version would count as 0.0.0.
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*[vV]?\s*(\d+(?:\.\d+)*)(.*)$)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    ParsedVersion parsed;
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return parsed;
    const QStringList parts = match.captured(1).split(QLatin1Char('.'));
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        bool ok = false;
        const qint64 value = parts[i].toLongLong(&ok);
        // A part too large for qint64 counts as zero.
        parsed.numbers[static_cast<size_t>(i)] = ok ? value : 0;
    }
    // Whatever follows the numbers, up to build metadata, is a pre-release tag: "-rc1", "rc1", " beta".
    QString rest = match.captured(2).trimmed();
    // For "1.3.0-rc.1+5" the rest "-rc.1+5" is cut to "-rc.1", then stripped to "rc.1" and split
    // into "rc" and "1". "1.3.0+5" leaves nothing and so counts as a release.
    rest = rest.left(rest.indexOf(QLatin1Char('+')) >= 0 ? rest.indexOf(QLatin1Char('+')) : rest.size());
    while (!rest.isEmpty() && (rest.front() == QLatin1Char('-') || rest.front() == QLatin1Char('.')))
        rest.remove(0, 1);
    if (!rest.isEmpty())
        parsed.preRelease = rest.split(QLatin1Char('.'));
    return parsed;
}

// Orders pre-release identifiers: numbers numerically and before words, words by character code.
int compareIdentifiers(const QString& left, const QString& right) {
    bool leftNumeric = false;
    bool rightNumeric = false;
    const qint64 leftValue = left.toLongLong(&leftNumeric);
    const qint64 rightValue = right.toLongLong(&rightNumeric);
    // Comparing as numbers puts "9" before "10", which a text comparison would reverse.
    if (leftNumeric && rightNumeric)
        return leftValue < rightValue ? -1 : (leftValue > rightValue ? 1 : 0);
    if (leftNumeric != rightNumeric)
        return leftNumeric ? -1 : 1;
    return QString::compare(left, right, Qt::CaseSensitive);
}

int compare(const ParsedVersion& left, const ParsedVersion& right) {
    for (size_t i = 0; i < 3; ++i) {
        if (left.numbers[i] != right.numbers[i])
            return left.numbers[i] < right.numbers[i] ? -1 : 1;
    }
    // With equal numbers, the side without a tag is the finished release and ranks higher; two
    // untagged sides are equal.
    if (left.preRelease.isEmpty() || right.preRelease.isEmpty())
        return left.preRelease.isEmpty() == right.preRelease.isEmpty() ? 0
                                                                       : (left.preRelease.isEmpty() ? 1 : -1);
    for (qsizetype i = 0; i < left.preRelease.size() && i < right.preRelease.size(); ++i) {
        if (const int order = compareIdentifiers(left.preRelease[i], right.preRelease[i]))
            return order;
    }
    // When all shared identifiers are equal, the shorter list comes first: "rc" before "rc.1".
    return left.preRelease.size() < right.preRelease.size()
               ? -1
               : (left.preRelease.size() > right.preRelease.size() ? 1 : 0);
}

} // namespace

namespace AppVersion {

QString current() {
    return QStringLiteral(ORVO_VERSION);
}

bool isNewer(const QString& candidate, const QString& reference) {
    return compare(parse(candidate), parse(reference)) > 0;
}

bool isPlain(const QString& version) {
    // A "v" prefix or a tag is refused here, although isNewer accepts both.
    static const QRegularExpression pattern(QStringLiteral(R"(^\d+(?:\.\d+)*$)"));
    return pattern.match(version).hasMatch();
}

} // namespace AppVersion
