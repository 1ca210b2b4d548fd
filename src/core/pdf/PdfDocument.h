#pragma once

#include "core/pdf/PdfText.h"

#include <QByteArray>
#include <QSizeF>
#include <hpdf.h>
#include <stdexcept>

namespace pdf {

// A failure of the PDF writer while building or saving a document.
class PdfException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Paper sizes in points (1/72 inch) and millimetre margins converted to points.
inline constexpr QSizeF kA4Portrait{595.28, 841.89};
inline constexpr QSizeF kA4Landscape{841.89, 595.28};
constexpr double millimetres(double mm) {
    return mm * 72.0 / 25.4;
}

// One PDF document in memory, written with the standard Type 1 fonts Helvetica and
// Helvetica-Bold in WinAnsi encoding, nothing embedded. The writer's errors are collected and
// raised by toBytes(), so a document that hit one is never handed out.
class Document {
public:
    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    HPDF_Page addPage(QSizeF size);
    HPDF_Font font(FontFace face) const { return face == FontFace::Bold ? m_bold : m_regular; }

    // The saved document. Throws PdfException when the writer reported an error at any point.
    QByteArray toBytes();

private:
    static void onError(HPDF_STATUS errorNumber, HPDF_STATUS detailNumber, void* self);
    void throwIfFailed() const;

    HPDF_Doc m_doc = nullptr;
    HPDF_Font m_regular = nullptr;
    HPDF_Font m_bold = nullptr;
    HPDF_STATUS m_error = 0;
    HPDF_STATUS m_errorDetail = 0;
};

} // namespace pdf
