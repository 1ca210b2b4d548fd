/*
 * Turns drawing calls in layout coordinates into libharu page operators. A point is shifted,
 * scaled and flipped by pdfX and pdfY, since PDF measures y upwards from the bottom edge. Colours
 * and line width go through setters that skip values the page already holds. They have to run
 * before a path is begun, because libharu refuses state changes between the start of a path and
 * the operator that paints it.
 */
#include "core/pdf/PdfCanvas.h"

#include <QByteArray>
#include <algorithm>

namespace pdf {

namespace {
// Distance of the Bézier control points for a quarter circle, as a fraction of its radius.
constexpr double kCircleKappa = 0.5522847498;
} // namespace

Canvas::Canvas(Document& document, HPDF_Page page, QSizeF pageSize, QPointF origin, double scale)
    : m_document(document)
    , m_page(page)
    , m_pageHeight(pageSize.height())
    , m_origin(origin)
    , m_scale(scale) {}

// The remembered colour holds only while this canvas alone changes the page's fill colour.
void Canvas::setFill(Color color) {
    if (m_fill == color)
        return;
    HPDF_Page_SetRGBFill(m_page, HPDF_REAL(color.r), HPDF_REAL(color.g), HPDF_REAL(color.b));
    m_fill = color;
}

void Canvas::setStroke(Color color, double width) {
    if (m_stroke != color) {
        HPDF_Page_SetRGBStroke(m_page, HPDF_REAL(color.r), HPDF_REAL(color.g), HPDF_REAL(color.b));
        m_stroke = color;
    }
    // The width is compared unscaled, which is enough because the scale stays the same for the
    // canvas's life. The initial -1 makes the first real width get written.
    if (m_lineWidth != width) {
        HPDF_Page_SetLineWidth(m_page, HPDF_REAL(width * m_scale));
        m_lineWidth = width;
    }
}

void Canvas::text(double x, double top, const char* bytes, qsizetype length, const TextStyle& style) {
    if (length <= 0)
        return;
    // TextOut needs a terminated string; QByteArray keeps one after its data.
    const QByteArray terminated(bytes, length);
    // Splits what ascent and descent leave of the line box evenly above and below the glyphs: at
    // size 9 the box is 10.35 points high.
    const double air =
        (style.lineHeight() - style.size * (FontMetrics::kAscent + FontMetrics::kDescent) / 1000.0) / 2;
    const double baseline = top + air + style.size * FontMetrics::kAscent / 1000.0;
    setFill(style.color);
    HPDF_Page_BeginText(m_page);
    HPDF_Page_SetFontAndSize(m_page, m_document.font(style.face()), HPDF_REAL(style.size * m_scale));
    HPDF_Page_TextOut(m_page, HPDF_REAL(pdfX(x)), HPDF_REAL(pdfY(baseline)), terminated.constData());
    HPDF_Page_EndText(m_page);
}

void Canvas::line(QPointF from, QPointF to, double width, Color color) {
    setStroke(color, width);
    HPDF_Page_MoveTo(m_page, HPDF_REAL(pdfX(from.x())), HPDF_REAL(pdfY(from.y())));
    HPDF_Page_LineTo(m_page, HPDF_REAL(pdfX(to.x())), HPDF_REAL(pdfY(to.y())));
    HPDF_Page_Stroke(m_page);
}

void Canvas::pathRect(const QRectF& rect, double radius) {
    const double left = pdfX(rect.left());
    const double right = pdfX(rect.right());
    const double top = pdfY(rect.top());
    const double bottom = pdfY(rect.bottom());
    // Caps the radius at half the shorter side so that opposite corners can't overlap: a 20 by 10
    // rectangle with radius 8 gets 5.
    const double r = std::min({radius * m_scale, (right - left) / 2, (top - bottom) / 2});
    if (r <= 0) {
        HPDF_Page_Rectangle(m_page, HPDF_REAL(left), HPDF_REAL(bottom), HPDF_REAL(right - left),
                            HPDF_REAL(top - bottom));
        return;
    }
    const double k = r * kCircleKappa;
    const auto f = [](double v) { return HPDF_REAL(v); };
    // Runs counterclockwise from the lower left corner, joining four edges with four quarter
    // curves.
    HPDF_Page_MoveTo(m_page, f(left + r), f(bottom));
    HPDF_Page_LineTo(m_page, f(right - r), f(bottom));
    HPDF_Page_CurveTo(m_page, f(right - r + k), f(bottom), f(right), f(bottom + r - k), f(right),
                      f(bottom + r));
    HPDF_Page_LineTo(m_page, f(right), f(top - r));
    HPDF_Page_CurveTo(m_page, f(right), f(top - r + k), f(right - r + k), f(top), f(right - r), f(top));
    HPDF_Page_LineTo(m_page, f(left + r), f(top));
    HPDF_Page_CurveTo(m_page, f(left + r - k), f(top), f(left), f(top - r + k), f(left), f(top - r));
    HPDF_Page_LineTo(m_page, f(left), f(bottom + r));
    HPDF_Page_CurveTo(m_page, f(left), f(bottom + r - k), f(left + r - k), f(bottom), f(left + r), f(bottom));
    HPDF_Page_ClosePath(m_page);
}

void Canvas::rect(const QRectF& rect, std::optional<Color> fill, std::optional<Color> stroke,
                  double strokeWidth, double radius) {
    if (!fill && !stroke)
        return;
    if (fill)
        setFill(*fill);
    if (stroke)
        setStroke(*stroke, strokeWidth);
    pathRect(rect, radius);
    // A paint operator uses up the path, so fill and stroke together need the combined one.
    if (fill && stroke)
        HPDF_Page_FillStroke(m_page);
    else if (fill)
        HPDF_Page_Fill(m_page);
    else
        HPDF_Page_Stroke(m_page);
}

} // namespace pdf
