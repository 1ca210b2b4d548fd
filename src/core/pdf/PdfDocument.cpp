#include "core/pdf/PdfDocument.h"

#include <QString>

namespace pdf {

Document::Document() {
    m_doc = HPDF_New(&Document::onError, this);
    if (!m_doc)
        throw PdfException("The PDF writer could not start (out of memory).");
    m_regular = HPDF_GetFont(m_doc, "Helvetica", "WinAnsiEncoding");
    m_bold = HPDF_GetFont(m_doc, "Helvetica-Bold", "WinAnsiEncoding");
    throwIfFailed();
}

Document::~Document() {
    HPDF_Free(m_doc);
}

// The writer is C: an exception must not unwind through it, so errors are noted here and raised
// once control is back in our code.
void Document::onError(HPDF_STATUS errorNumber, HPDF_STATUS detailNumber, void* self) {
    auto* document = static_cast<Document*>(self);
    if (document->m_error == 0) {
        document->m_error = errorNumber;
        document->m_errorDetail = detailNumber;
    }
}

void Document::throwIfFailed() const {
    if (m_error != 0) {
        throw PdfException(QStringLiteral("The PDF writer failed (error 0x%1, detail %2).")
                               .arg(m_error, 4, 16, QLatin1Char('0'))
                               .arg(m_errorDetail)
                               .toStdString());
    }
}

HPDF_Page Document::addPage(QSizeF size) {
    HPDF_Page page = HPDF_AddPage(m_doc);
    throwIfFailed();
    HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(size.width()));
    HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(size.height()));
    return page;
}

QByteArray Document::toBytes() {
    throwIfFailed();
    HPDF_SaveToStream(m_doc);
    throwIfFailed();
    QByteArray bytes(static_cast<qsizetype>(HPDF_GetStreamSize(m_doc)), Qt::Uninitialized);
    HPDF_UINT32 size = static_cast<HPDF_UINT32>(bytes.size());
    HPDF_ResetStream(m_doc);
    HPDF_ReadFromStream(m_doc, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size);
    // Reading to the very end reports "end of stream", which is success here.
    if (m_error == HPDF_STREAM_EOF)
        m_error = 0;
    throwIfFailed();
    bytes.resize(size);
    return bytes;
}

} // namespace pdf
