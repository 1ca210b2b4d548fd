#pragma once

#include "core/pdf/PdfDocument.h"

#include <QPointF>
#include <QRectF>
#include <optional>

namespace pdf {

struct Color {
    double r = 0;
    double g = 0;
    double b = 0;

    static constexpr Color rgb(unsigned hex) {
        return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0};
    }
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color kBlack = Color::rgb(0x000000);

struct TextStyle {
    double size = 9;
    bool bold = false;
    Color color = kBlack;

    FontFace face() const { return bold ? FontFace::Bold : FontFace::Regular; }
    // One line of text: the font's ascent and descent plus a little air.
    double lineHeight() const { return size * 1.15; }
};

// Draws on one page in layout coordinates: points from the top-left corner of the content area,
// y growing downwards, optionally scaled down uniformly (a single-page document whose content is
// taller than its page is shrunk to fit rather than cut off).
class Canvas {
public:
    Canvas(Document& document, HPDF_Page page, QSizeF pageSize, QPointF origin, double scale = 1.0);

    // One line of WinAnsi text whose line box starts at `top`.
    void text(double x, double top, const char* bytes, qsizetype length, const TextStyle& style);
    void line(QPointF from, QPointF to, double width, Color color);
    void rect(const QRectF& rect, std::optional<Color> fill, std::optional<Color> stroke,
              double strokeWidth = 1, double radius = 0);

private:
    double pdfX(double x) const { return m_origin.x() + x * m_scale; }
    double pdfY(double y) const { return m_pageHeight - (m_origin.y() + y * m_scale); }
    void setFill(Color color);
    void setStroke(Color color, double width);
    void pathRect(const QRectF& rect, double radius);

    Document& m_document;
    HPDF_Page m_page;
    double m_pageHeight;
    QPointF m_origin;
    double m_scale;
    // What the page's graphics state already holds, so that repeated settings are not rewritten.
    std::optional<Color> m_fill;
    std::optional<Color> m_stroke;
    double m_lineWidth = -1;
};

} // namespace pdf
