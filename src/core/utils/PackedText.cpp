#include "core/utils/PackedText.h"

#include "core/utils/AsciiText.h"

#include <QStringDecoder>
#include <algorithm>

namespace {
// About a few dozen records' texts: small enough that a string kept on its own keeps little alive.
constexpr qsizetype kBlockChars = 4096;
constexpr qsizetype kLongestPacked = 256;

// The thread's block being filled; the thread holds one reference on it until it moves on.
struct Block {
    QStringPrivate chars;
    qsizetype used = 0;

    qsizetype room() const { return chars.constAllocatedCapacity() - used; }
};
} // namespace

QString packedText(std::string_view utf8) {
    const qsizetype length = static_cast<qsizetype>(utf8.size());
    if (length == 0 || length > kLongestPacked)
        return QString::fromUtf8(utf8.data(), length);
    thread_local Block block;
    // UTF-8 never takes fewer code units than UTF-16 does; one more for the terminating null that
    // utf16() promises.
    if (block.room() < length + 1) {
        block.chars = QStringPrivate(QTypedArrayData<char16_t>::allocate(kBlockChars));
        Q_CHECK_PTR(block.chars.data());
        block.used = 0;
    }
    char16_t* const begin = block.chars.data() + block.used;
    char16_t* end = begin;
    if (isAscii(utf8)) {
        end = std::transform(utf8.begin(), utf8.end(), begin,
                             [](char c) { return char16_t(static_cast<unsigned char>(c)); });
    } else {
        // Malformed sequences become replacement characters and a leading byte-order mark goes, as
        // QString::fromUtf8 has them.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        end = reinterpret_cast<char16_t*>(
            decoder.appendToBuffer(reinterpret_cast<QChar*>(begin), QByteArrayView(utf8.data(), length)));
    }
    *end = u'\0';
    const qsizetype written = end - begin;
    block.used += written + 1;
    block.chars.d_ptr()->ref();
    return QString(QStringPrivate(block.chars.d_ptr(), begin, written));
}
