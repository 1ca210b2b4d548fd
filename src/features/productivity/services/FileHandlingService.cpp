/*
 * Turns a wished-for name into a path in the user's folders and puts a finished file there, either
 * from a stream or bytes or by moving a file already on disk. resolveDestinationFile cleans the
 * name and picks the folder but writes no file; its result is what a caller would pass as the path
 * to saveFile or moveFile. The two saveFile forms share one copy loop, which moveFile also falls
 * back on when a rename cannot do the job. No state is kept between calls.
 */
#include "features/productivity/services/FileHandlingService.h"

#include "core/platform/KnownFolders.h"
#include "features/productivity/services/ExportFileException.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QSaveFile>
#include <exception>
#include <filesystem>
#include <optional>

namespace {

// 1,048,576 bytes per read, which bounds the memory a copy needs: a source of 2.5 times that size
// can take three rounds.
constexpr qint64 kCopyChunk = 1 << 20;

bool isAllowed(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'_' ||
           c == U'.' || c == U'-' || QChar::isSpace(c);
}

// Both slashes count on every platform, so a path written in the Windows style is cut down to its
// last part elsewhere too.
bool isSeparator(QChar c) {
    return c == u'/' || c == u'\\';
}

std::optional<QString> downloadsFolder() {
    try {
        return KnownFolders::path(KnownFolders::Folder::downloads);
    } catch (const std::exception&) {
        return std::nullopt; // the documents folder stands in
    }
}

QString destinationFolder() {
    // mkpath also succeeds for a folder that already exists, so the documents folder is tried only
    // when downloads is unknown or cannot be created.
    if (const std::optional<QString> downloads = downloadsFolder(); downloads && QDir().mkpath(*downloads))
        return *downloads;
    const std::optional<QString> documents = KnownFolders::path(KnownFolders::Folder::documents);
    if (!documents)
        throw ExportFileException(ExportFileException::Kind::fileSystem,
                                  QStringLiteral("No downloads or documents folder is available."));
    if (!QDir().mkpath(*documents))
        throw ExportFileException(ExportFileException::Kind::fileSystem,
                                  QStringLiteral("The folder %1 cannot be created.").arg(*documents));
    return *documents;
}

// Both texts go into one arg() call, so a "%2" inside the path is not taken for the second
// placeholder.
ExportFileException saveError(const QString& path, const QSaveFile& file) {
    return ExportFileException(ExportFileException::Kind::fileSystem,
                               QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

// The rights QSaveFile gives a file at `path`: those of the file it replaces, else a new file's.
// Its own temporary file beside `path` has them as soon as it is open.
std::optional<QFileDevice::Permissions> savedFileRights(const QString& path) {
    QSaveFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        return std::nullopt;
    const QFileDevice::Permissions rights = probe.permissions();
    // Without this the probe could not be told from a real save; cancelled, it leaves the file at
    // the path as it was.
    probe.cancelWriting();
    return rights;
}

// rename() replaces an existing file in one step; it fails across file systems.
bool renameOver(const QString& from, const QString& path) {
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(path).toStdString(),
                            error);
    return !error;
}

} // namespace

QString FileHandlingService::sanitizeFileName(const QString& name) {
    // Trailing separators go first, so "reports/Fee: May/" yields the part "Fee: May" rather than
    // an empty one, and then becomes "Fee_ May".
    qsizetype end = name.size();
    while (end > 0 && isSeparator(name[end - 1]))
        --end;
    qsizetype start = end;
    while (start > 0 && !isSeparator(name[start - 1]))
        --start;

    QString cleaned;
    cleaned.reserve(end - start);
    // Going by code points rather than UTF-16 units gives one "_" for a character stored as a
    // surrogate pair, not two.
    for (const char32_t c : QStringView(name).mid(start, end - start).toUcs4()) {
        if (isAllowed(c))
            cleaned += QChar(char16_t(c)); // every allowed character lies in the basic plane
        else
            cleaned += u'_';
    }
    cleaned = cleaned.trimmed();
    if (cleaned.isEmpty())
        return QStringLiteral("download_") + QString::number(QDateTime::currentMSecsSinceEpoch());
    return cleaned;
}

QFileInfo FileHandlingService::resolveDestinationFile(const QString& baseName, ExportFormat format) {
    QString name = sanitizeFileName(baseName);
    const QString wanted = extension(format);
    if (!name.endsWith(wanted, Qt::CaseSensitive))
        name += wanted;
    return QFileInfo(QDir(destinationFolder()).filePath(name));
}

qint64 FileHandlingService::saveFile(const QString& path, QIODevice& source) {
    QSaveFile file(path);
    // Unbuffered, so a short write (a full disk, a size limit) shows at once: a buffered flush at
    // commit can lose the rest of the data and still report success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw saveError(path, file);
    qint64 written = 0;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(kCopyChunk);
        // The source has said it is not at its end, so an empty chunk means a failed read; going
        // on would loop forever.
        if (chunk.isEmpty())
            throw ExportFileException(ExportFileException::Kind::fileSystem,
                                      QStringLiteral("Cannot read the file to save: ") +
                                          source.errorString());
        if (file.write(chunk) != chunk.size())
            throw saveError(path, file);
        written += chunk.size();
    }
    // Only commit puts the new file in place. Every throw above leaves before it, and QSaveFile
    // then discards its temporary file.
    if (!file.commit())
        throw saveError(path, file);
    return written;
}

qint64 FileHandlingService::saveFile(const QString& path, const QByteArray& bytes) {
    // An empty array is at its end at once: the loop is skipped, an empty file is committed and 0
    // is returned.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return saveFile(path, buffer);
}

qint64 FileHandlingService::moveFile(const QString& from, const QString& path) {
    QFile source(from);
    // Taken before the rename, after which nothing is left at the old path to measure.
    const qint64 size = source.size();
    const std::optional<QFileDevice::Permissions> rights = savedFileRights(path);
    // The order matters: a rename carries the source's own rights along, so they are set first,
    // and if that fails the file is copied instead.
    if (rights && source.setPermissions(*rights) && renameOver(from, path))
        return size;
    if (!source.open(QIODevice::ReadOnly))
        throw ExportFileException(ExportFileException::Kind::fileSystem,
                                  QStringLiteral("Cannot read the file to save: ") + source.errorString());
    return saveFile(path, source);
}
