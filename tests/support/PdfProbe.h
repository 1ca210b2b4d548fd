#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPdfDocument>
#include <QSizeF>
#include <QString>
#include <QTemporaryFile>
#include <optional>

// Reads a PDF built in memory back the way a viewer would: page count, page sizes in points and
// extracted text; and, from the raw uncompressed content, the fill colour a text was drawn in.
class PdfProbe {
public:
    explicit PdfProbe(const QByteArray& bytes);

    bool isValid() const { return m_document.status() == QPdfDocument::Status::Ready; }
    int pageCount() const { return m_document.pageCount(); }
    QSizeF pageSize(int page) const { return m_document.pagePointSize(page); }
    QString text(int page) const;
    // All pages' text, pages separated by a form feed.
    QString allText() const;
    // Occurrences of `needle` in the whole document's text.
    int count(const QString& needle) const { return static_cast<int>(allText().count(needle)); }
    // Whether the (ASCII) text `shown` is drawn as one piece. Needs uncompressed content streams.
    bool draws(const QByteArray& shown) const { return m_bytes.contains(showOperator(shown)); }
    // The fill colour in force at each place, in content order, where `shown` is drawn as one piece.
    QList<QColor> colorsOf(const QByteArray& shown) const;
    // The colour of its first place, or nothing when it is not drawn.
    std::optional<QColor> colorOf(const QByteArray& shown) const;
    const QByteArray& bytes() const { return m_bytes; }

private:
    // The text-showing operator as the writer escapes it ("(a \\057 b) Tj" for "a / b").
    static QByteArray showOperator(const QByteArray& shown);

    QByteArray m_bytes;
    QTemporaryFile m_file;
    QPdfDocument m_document;
};
