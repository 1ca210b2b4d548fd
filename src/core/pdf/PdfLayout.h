#pragma once

#include "core/pdf/PdfCanvas.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A small layout kit for printed documents: elements measure themselves for a width and paint
// into a box, in points, top-left origin. Compose them with the factory functions below and hand
// the result to renderSinglePage() or renderFlow().
namespace pdf {

enum class Align { Left, Center, Right };
// How children sit across a column's width or a row's height.
enum class CrossAlign { Start, Center, End, Stretch };
// How a row places children that leave room over.
enum class MainAlign { Start, Center, End, SpaceBetween };

struct Insets {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    static constexpr Insets all(double value) { return {value, value, value, value}; }
    static constexpr Insets symmetric(double horizontal, double vertical) {
        return {horizontal, vertical, horizontal, vertical};
    }
    constexpr double horizontal() const { return left + right; }
    constexpr double vertical() const { return top + bottom; }
};

class Element {
public:
    virtual ~Element() = default;

    // The width the element takes when nothing constrains it (a text on one line).
    virtual double naturalWidth() const = 0;
    // The narrowest width at which none of its words is cut ("Prese|nt"): rows and tables that must
    // shrink take width from their items down to it before any word breaks. 0 where nothing says.
    virtual double minimumWidth() const { return 0; }
    // The height when laid out at `width` (texts wrap when narrower than their natural width).
    virtual double heightFor(double width) const = 0;
    // Paints into `box`; a box taller than heightFor() gives flexible spaces their room.
    virtual void paint(Canvas& canvas, const QRectF& box) const = 0;
    // A flexible space takes a share, by this weight, of the height its column has left over.
    virtual double flex() const { return 0; }

    // Flowing documents break pages only between slices; most elements are a single slice,
    // a table has one per row and a column passes on those of its children.
    virtual std::vector<double> sliceHeights(double width) const { return {heightFor(width)}; }
    virtual void paintSlices(Canvas& canvas, QPointF topLeft, double width, std::size_t first,
                             std::size_t count) const;
};
using ElementPtr = std::shared_ptr<const Element>;

// Text in one style, wrapped at blanks (or anywhere inside a word longer than the width) and at
// line breaks. Never shorter than one line.
ElementPtr text(const QString& text, TextStyle style = {}, Align align = Align::Left);
// Fixed space in a column (height) or in a row (width).
ElementPtr vgap(double height);
ElementPtr hgap(double width);
// Takes the height left over in its column, e.g. to pin signatures to the bottom of a page.
ElementPtr flexible(double weight = 1);

// Children stacked top to bottom; null children are left out, so optional lines can be written
// inline.
ElementPtr column(std::vector<ElementPtr> children, CrossAlign align = CrossAlign::Stretch);

struct RowItem {
    RowItem(ElementPtr item = {})
        : element(std::move(item)) {} // NOLINT: plain elements are natural items
    RowItem(ElementPtr item, double itemWeight, bool itemShrinks)
        : element(std::move(item))
        , weight(itemWeight)
        , shrinks(itemShrinks) {}

    ElementPtr element;
    // Above 0: the item's share of the width left after the others, instead of its natural width.
    double weight = 0;
    // Whether the item gives up width when the row's natural width does not fit.
    bool shrinks = true;
};
// Items are implicitly convertible (null elements are left out), so `row({a, b})` works for natural-width
// items.
inline RowItem weighted(ElementPtr element, double weight) {
    return {std::move(element), weight, true};
}
inline RowItem rigid(ElementPtr element) {
    return {std::move(element), 0, false};
}
ElementPtr row(std::vector<RowItem> items, MainAlign main = MainAlign::Start,
               CrossAlign cross = CrossAlign::Start);

struct BoxStyle {
    Insets padding;
    std::optional<Color> fill;
    std::optional<Color> border;
    double borderWidth = 1;
    double radius = 0;
};
ElementPtr box(ElementPtr child, BoxStyle style);

// A horizontal line across the width, centred in a band of `bandHeight`.
ElementPtr rule(double thickness, Color color = kBlack, double bandHeight = 16);
// A vertical line over the full height it is given, with `space` on either side (row separators).
ElementPtr verticalRule(double thickness, Color color, double space);
// Gives the child a fixed natural width.
ElementPtr sized(ElementPtr child, double width);
// Places the child at its natural width (at most the width given) to one side or in the middle.
ElementPtr aligned(ElementPtr child, Align align);

struct TableCell {
    QString text;
    std::optional<Align> align; // the column's alignment when absent
    std::optional<Color> color;
    bool bold = false;
    TableCell(QString value = {})
        : text(std::move(value)) {} // NOLINT: cells are written as plain texts
    TableCell(QString value, std::optional<Align> cellAlign, std::optional<Color> cellColor = {},
              bool isBold = false)
        : text(std::move(value))
        , align(cellAlign)
        , color(cellColor)
        , bold(isBold) {}
};
struct TableColumn {
    // The stated natural width; the widest cell counts when wider.
    std::optional<double> width;
    Align align = Align::Left;
};
struct TableRow {
    std::vector<TableCell> cells;
    std::optional<Color> fill;
    bool bold = false;
};
struct TableStyle {
    double fontSize = 9;
    double cellPadding = 5;
    double gridWidth = 0.5;
    Color grid = Color::rgb(0xBDBDBD);
    Color headerFill = Color::rgb(0xEEEEEE);
};
// A grid table. Each column's natural width is its widest cell (text plus side space) or its
// stated width, whichever is larger; all columns are then scaled by one factor to fill the width.
// The heading row, when given, is bold on a filled band and stays on the page of the first row.
ElementPtr table(std::vector<TableColumn> columns, std::optional<std::vector<TableCell>> header,
                 std::vector<TableRow> rows, TableStyle style = {});

// Lays `body` out on one page inside the margins; a flexible space takes the height left over.
// Content taller than the page is scaled down uniformly to fit, so nothing is cut off.
void renderSinglePage(Document& document, QSizeF pageSize, Insets margins, const ElementPtr& body);

// Builds the header or footer of one page, knowing its number (from 1) and the page count.
using PageDecoration = std::function<ElementPtr(int pageNumber, int pageCount)>;
// Flows `body` over as many pages as it needs, breaking between slices, with the header at the
// top and the footer at the bottom of every page's content area. Returns the page count.
int renderFlow(Document& document, QSizeF pageSize, Insets margins, const PageDecoration& header,
               const PageDecoration& footer, const ElementPtr& body);

} // namespace pdf
