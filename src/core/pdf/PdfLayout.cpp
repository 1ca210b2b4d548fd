/*
 * Lays out a tree of elements and paints it on PDF pages. The factory functions at the end build
 * the tree; a parent then hands a width down, gets heights back, and paints its children into
 * boxes worked out from them. Most of this is computed afresh when painting, so measuring and
 * painting must use the same width to agree. For documents of several pages, an element reports
 * its height as slices that can't be split, and renderFlow spreads these over pages before it
 * paints ranges of them. The single-page path shrinks the whole body instead.
 */
#include "core/pdf/PdfLayout.h"

#include <algorithm>
#include <numeric>

namespace pdf {

namespace {

// Float comparisons of widths that were computed from the same sums.
constexpr double kTolerance = 1e-6;

// A range of bytes within the text being broken. It holds no copy, so it is meaningful only
// together with that text.
struct Line {
    qsizetype start = 0;
    qsizetype length = 0;
};

double widthOf(const QByteArray& bytes, const Line& line, const TextStyle& style) {
    return FontMetrics::instance().width(style.face(), bytes.constData() + line.start, line.length,
                                         style.size);
}

// Greedy line breaking over WinAnsi bytes. Blanks at a break are dropped; a word wider than the
// width is cut between characters.
std::vector<Line> breakLines(const QByteArray& bytes, const TextStyle& style, double maxWidth) {
    const FontMetrics& metrics = FontMetrics::instance();
    std::vector<Line> lines;
    qsizetype paragraphStart = 0;
    // The <= lets an empty last paragraph through: an empty text gives one empty line, and "a\n"
    // gives two lines. The result therefore has at least one entry.
    while (paragraphStart <= bytes.size()) {
        qsizetype paragraphEnd = bytes.indexOf('\n', paragraphStart);
        if (paragraphEnd < 0)
            paragraphEnd = bytes.size();
        qsizetype lineStart = paragraphStart;
        double lineWidth = 0;
        qsizetype lastBlank = -1;
        for (qsizetype i = paragraphStart; i < paragraphEnd; ++i) {
            const char c = bytes[i];
            lineWidth += metrics.charWidth(style.face(), c, style.size);
            // A blank adds to the width but doesn't cause a break by itself; only the next visible
            // character does. Blanks may thus hang over the right edge.
            if (c == ' ') {
                lastBlank = i;
                continue;
            }
            // After a break at a blank, the carried-over word may itself be too wide: break again.
            while (lineWidth > maxWidth + kTolerance && i > lineStart) {
                // Without a usable blank the cut falls just before character i. The loop's test i
                // > lineStart leaves at least one character on a line, so breaking ends even at
                // width 0.
                qsizetype lineEnd = i;
                qsizetype next = i;
                // With characters of equal width and room for five, "aaa bbb" overflows at index
                // 5. The blank at index 3 ends the first line as "aaa", and the next starts at
                // index 4. A blank at the line's very start is not used, as it would leave nothing
                // before it.
                if (lastBlank > lineStart) {
                    lineEnd = lastBlank;
                    next = lastBlank + 1;
                }
                while (lineEnd > lineStart && bytes[lineEnd - 1] == ' ')
                    --lineEnd;
                lines.push_back({lineStart, lineEnd - lineStart});
                while (next < i && bytes[next] == ' ')
                    ++next;
                lineStart = next;
                lastBlank = -1;
                // Measured again from the new start up to and including character i, which the
                // outer loop has already counted and won't visit again.
                lineWidth =
                    metrics.width(style.face(), bytes.constData() + lineStart, i + 1 - lineStart, style.size);
            }
        }
        // Whatever is left of the paragraph becomes its last line, even when it is empty.
        lines.push_back({lineStart, paragraphEnd - lineStart});
        paragraphStart = paragraphEnd + 1;
    }
    return lines;
}

// Offset of content of width `used` within `available`: 100 and 40 give 30 for Center and 60 for
// Right. Content wider than the space gets a negative offset there and sticks out on the left.
double alignedX(Align align, double available, double used) {
    switch (align) {
    case Align::Left:
        return 0;
    case Align::Center:
        return (available - used) / 2;
    case Align::Right:
        return available - used;
    }
    return 0;
}

// Pre-encoded text that can measure and paint itself; shared by text elements and table cells.
struct TextRun {
    // One byte per character, so byte positions serve as character positions when lines are broken
    // and measured.
    QByteArray bytes;
    TextStyle style;
    Align align = Align::Left;

    // The width at which nothing needs to wrap: only line feeds separate lines here, and the
    // widest one counts.
    double naturalWidth() const {
        double widest = 0;
        qsizetype start = 0;
        while (start <= bytes.size()) {
            qsizetype end = bytes.indexOf('\n', start);
            if (end < 0)
                end = bytes.size();
            widest = std::max(widest, widthOf(bytes, {start, end - start}, style));
            start = end + 1;
        }
        return widest;
    }
    // The widest word: a text narrower than it must cut that word.
    double widestWord() const {
        double widest = 0;
        qsizetype start = 0;
        // Runs one step past the last byte so that the final word is measured too. Neighbouring
        // blanks give empty words of width 0, which don't affect the maximum.
        for (qsizetype i = 0; i <= bytes.size(); ++i) {
            if (i < bytes.size() && bytes[i] != ' ' && bytes[i] != '\n')
                continue;
            widest = std::max(widest, widthOf(bytes, {start, i - start}, style));
            start = i + 1;
        }
        return widest;
    }
    // Both heightFor and paint break the text through this method, so the same width gives them
    // the same lines. The tolerance keeps a text given exactly its natural width from wrapping
    // because of rounding.
    std::vector<Line> lines(double width) const {
        // Most texts fit on one line: skip the breaking work for them.
        if (!bytes.contains('\n') &&
            FontMetrics::instance().width(style.face(), bytes, style.size) <= width + kTolerance)
            return {{0, bytes.size()}};
        return breakLines(bytes, style, width);
    }
    // An empty text still takes the height of one line. Three lines at size 9 take 3 * 10.35 =
    // 31.05 points.
    double heightFor(double width) const {
        return static_cast<double>(std::max<std::size_t>(1, lines(width).size())) * style.lineHeight();
    }
    // Aligns each line on its own by its measured width. Nothing is clipped: lines continue
    // downwards for as long as the text needs.
    void paint(Canvas& canvas, double x, double y, double width) const {
        for (const Line& line : lines(width)) {
            const double lineX = x + alignedX(align, width, widthOf(bytes, line, style));
            canvas.text(lineX, y, bytes.constData() + line.start, line.length, style);
            y += style.lineHeight();
        }
    }
};

// Passes everything on to its TextRun. The box's height is not used, so text in a taller box stays
// at the top.
class TextElement final : public Element {
public:
    explicit TextElement(TextRun run)
        : m_run(std::move(run)) {}
    double naturalWidth() const override { return m_run.naturalWidth(); }
    double minimumWidth() const override { return m_run.widestWord(); }
    double heightFor(double width) const override { return m_run.heightFor(width); }
    void paint(Canvas& canvas, const QRectF& box) const override {
        m_run.paint(canvas, box.x(), box.y(), box.width());
    }

private:
    TextRun m_run;
};

// Paints nothing and only takes up room. Its flex share is read by Column; Row goes by the weight
// in its RowItem instead, so a flexible space in a row needs that weight to grow.
class Space final : public Element {
public:
    Space(double width, double height, double flex)
        : m_width(width)
        , m_height(height)
        , m_flex(flex) {}
    double naturalWidth() const override { return m_width; }
    double heightFor(double) const override { return m_height; }
    void paint(Canvas&, const QRectF&) const override {}
    double flex() const override { return m_flex; }

private:
    double m_width;
    double m_height;
    double m_flex;
};

// Stretch needs no offset because the callers already give such a child the full extent.
double crossOffset(CrossAlign align, double available, double used) {
    switch (align) {
    case CrossAlign::Start:
    case CrossAlign::Stretch:
        return 0;
    case CrossAlign::Center:
        return (available - used) / 2;
    case CrossAlign::End:
        return available - used;
    }
    return 0;
}

// Stacks children from top to bottom. Its slices are those of its children in order, so a table
// inside a column can still be divided between pages.
class Column final : public Element {
public:
    Column(std::vector<ElementPtr> children, CrossAlign align)
        : m_children(std::move(children))
        , m_align(align) {}

    double naturalWidth() const override {
        double widest = 0;
        for (const ElementPtr& child : m_children)
            widest = std::max(widest, child->naturalWidth());
        return widest;
    }
    double minimumWidth() const override {
        double widest = 0;
        for (const ElementPtr& child : m_children)
            widest = std::max(widest, child->minimumWidth());
        return widest;
    }
    // Flexible children count only with their own height here. What they gain depends on the box
    // and is settled in paint.
    double heightFor(double width) const override {
        double height = 0;
        for (const ElementPtr& child : m_children)
            height += child->heightFor(childWidth(*child, width));
        return height;
    }
    void paint(Canvas& canvas, const QRectF& box) const override {
        double totalFlex = 0;
        for (const ElementPtr& child : m_children)
            totalFlex += child->flex();
        // Height the box has beyond the content, shared out by flex: with 30 points spare,
        // children of flex 1 and 2 gain 10 and 20. In a box that is too short it is 0, and the
        // children run past the lower edge.
        const double spare = std::max(0.0, box.height() - heightFor(box.width()));
        double y = box.y();
        for (const ElementPtr& child : m_children) {
            const double width = childWidth(*child, box.width());
            double height = child->heightFor(width);
            // This test also avoids dividing by a zero total when no child is flexible.
            if (child->flex() > 0)
                height += spare * child->flex() / totalFlex;
            const double x = box.x() + crossOffset(m_align, box.width(), width);
            child->paint(canvas, QRectF(x, y, width, height));
            y += height;
        }
    }
    // Must ask each child at the width paintSlices gives it, or the slice counts and heights would
    // no longer match. Spare height plays no part, so flexible children gain nothing when painted
    // in slices.
    std::vector<double> sliceHeights(double width) const override {
        std::vector<double> slices;
        for (const ElementPtr& child : m_children) {
            const std::vector<double> own = child->sliceHeights(childWidth(*child, width));
            slices.insert(slices.end(), own.begin(), own.end());
        }
        return slices;
    }
    void paintSlices(Canvas& canvas, QPointF topLeft, double width, std::size_t first,
                     std::size_t count) const override {
        const std::size_t end = first + count;
        std::size_t offset = 0;
        double y = topLeft.y();
        for (const ElementPtr& child : m_children) {
            if (offset >= end)
                break;
            const double ownWidth = childWidth(*child, width);
            const std::vector<double> own = child->sliceHeights(ownWidth);
            // Cuts the wanted range down to this child's part, in the column's numbering. For
            // children of 1, 5 and 2 slices, first 3 and count 4 paint slices 2 to 4 of the second
            // child and slice 0 of the third.
            const std::size_t from = std::max(first, offset);
            const std::size_t to = std::min(end, offset + own.size());
            if (from < to) {
                const double x = topLeft.x() + crossOffset(m_align, width, ownWidth);
                child->paintSlices(canvas, QPointF(x, y), ownWidth, from - offset, to - from);
                // Moves down only by slices that were painted, so the first one of the range sits
                // at topLeft whatever came before it.
                for (std::size_t i = from; i < to; ++i)
                    y += own[i - offset];
            }
            offset += own.size();
        }
    }

private:
    // Without Stretch a child gets no more than its natural width. A child whose natural width is
    // 0, such as a horizontal rule, therefore needs Stretch to be seen.
    double childWidth(const Element& child, double width) const {
        return m_align == CrossAlign::Stretch ? width : std::min(width, child.naturalWidth());
    }

    std::vector<ElementPtr> m_children;
    CrossAlign m_align;
};

// Sets items side by side. Both measuring and painting take widths from place(), which keeps the
// measured height valid for the painted row.
class Row final : public Element {
public:
    Row(std::vector<RowItem> items, MainAlign main, CrossAlign cross)
        : m_items(std::move(items))
        , m_main(main)
        , m_cross(cross) {}

    double naturalWidth() const override {
        double total = 0;
        for (const RowItem& item : m_items)
            total += item.element->naturalWidth();
        return total;
    }
    double minimumWidth() const override {
        double total = 0;
        // Items that neither shrink nor carry a weight count in full, because place() doesn't make
        // them narrower.
        for (const RowItem& item : m_items)
            total +=
                item.shrinks || item.weight > 0 ? item.element->minimumWidth() : item.element->naturalWidth();
        return total;
    }
    double heightFor(double width) const override {
        const Placement placement = place(width);
        double height = 0;
        for (std::size_t i = 0; i < m_items.size(); ++i)
            height = std::max(height, m_items[i].element->heightFor(placement.widths[i]));
        return height;
    }
    void paint(Canvas& canvas, const QRectF& box) const override {
        const Placement placement = place(box.width());
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            const double width = placement.widths[i];
            const Element& element = *m_items[i].element;
            // Stretch hands over the row's full height. A vertical rule relies on this: its own
            // height is 0, so with another alignment its line would have no length.
            const double height = m_cross == CrossAlign::Stretch ? box.height() : element.heightFor(width);
            const double y = box.y() + crossOffset(m_cross, box.height(), height);
            element.paint(canvas, QRectF(box.x() + placement.xs[i], y, width, height));
        }
    }

private:
    struct Placement {
        std::vector<double> widths;
        std::vector<double> xs;
    };

    // Finds widths first and positions second. Weighted items divide what the others leave;
    // without any, items marked as shrinking give way when the row is too wide; alignment then
    // spreads what is still free.
    Placement place(double width) const {
        Placement placement;
        const std::size_t count = m_items.size();
        placement.widths.resize(count);
        placement.xs.resize(count);
        double naturalTotal = 0;
        double weightTotal = 0;
        double shrinkable = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const RowItem& item = m_items[i];
            // Weighted items ignore their natural width: they are left out of the total, and their
            // width is set below.
            if (item.weight > 0) {
                weightTotal += item.weight;
                continue;
            }
            placement.widths[i] = item.element->naturalWidth();
            naturalTotal += placement.widths[i];
            if (item.shrinks)
                shrinkable += placement.widths[i];
        }
        const double left = width - naturalTotal;
        // With 500 points, 200 of them taken by unweighted items, weights 1 and 2 get 100 and 200.
        // If the others already fill the row, weighted items get 0, and the shrinking branch is
        // not entered.
        if (weightTotal > 0) {
            for (std::size_t i = 0; i < count; ++i) {
                if (m_items[i].weight > 0)
                    placement.widths[i] = std::max(0.0, left) * m_items[i].weight / weightTotal;
            }
        } else if (left < 0 && shrinkable > 0) {
            // Too wide: the items that may shrink give up the width they hold beyond their widest
            // word, in proportion to it; only where that is not enough do words break, every item
            // then shrinking in proportion to its width.
            double spare = 0;
            for (std::size_t i = 0; i < count; ++i) {
                if (m_items[i].shrinks)
                    spare += placement.widths[i] -
                             std::min(placement.widths[i], m_items[i].element->minimumWidth());
            }
            // Used only when words must break. It reaches 0 when the items that can't shrink
            // already fill the width on their own.
            const double factor = std::max(0.0, 1 + left / shrinkable);
            for (std::size_t i = 0; i < count; ++i) {
                if (!m_items[i].shrinks)
                    continue;
                // Take widths 100 and 60 with widest words 40 and 50. If 35 points are missing,
                // the spare 60 and 10 cover them, giving 70 and 55. If 80 are missing, 70 is not
                // enough, and both are halved to 50 and 30. In the first case spare is above 0, so
                // the division is sound.
                const double floor = std::min(placement.widths[i], m_items[i].element->minimumWidth());
                placement.widths[i] = spare >= -left
                                          ? placement.widths[i] + (placement.widths[i] - floor) * left / spare
                                          : placement.widths[i] * factor;
            }
        }
        const double used = std::accumulate(placement.widths.begin(), placement.widths.end(), 0.0);
        // Comes to 0, apart from rounding, when weighted items have taken the rest, so the main
        // alignment then has no visible effect.
        const double free = std::max(0.0, width - used);
        double x = 0;
        double between = 0;
        switch (m_main) {
        case MainAlign::Start:
            break;
        case MainAlign::Center:
            x = free / 2;
            break;
        case MainAlign::End:
            x = free;
            break;
        case MainAlign::SpaceBetween:
            // A single item stays at the left, and the test keeps count - 1 from reaching 0 or
            // wrapping around. With 60 points free, three items get gaps of 30.
            if (count > 1)
                between = free / static_cast<double>(count - 1);
            else
                x = 0;
            break;
        }
        for (std::size_t i = 0; i < count; ++i) {
            placement.xs[i] = x;
            x += placement.widths[i] + between;
        }
        return placement;
    }

    std::vector<RowItem> m_items;
    MainAlign m_main;
    CrossAlign m_cross;
};

// Adds padding, and optionally a fill and border, around one child. The border's width is not part
// of the measured size: the line is drawn centred on the box's edge, half of it outside.
class Box final : public Element {
public:
    Box(ElementPtr child, BoxStyle style)
        : m_child(std::move(child))
        , m_style(style) {}
    double naturalWidth() const override { return m_child->naturalWidth() + m_style.padding.horizontal(); }
    double minimumWidth() const override { return m_child->minimumWidth() + m_style.padding.horizontal(); }
    double heightFor(double width) const override {
        // Wrapping depends on the width inside the padding: a box 200 wide with 20 of horizontal
        // padding measures its child at 180. paint must use the same inner width.
        return m_child->heightFor(innerWidth(width)) + m_style.padding.vertical();
    }
    void paint(Canvas& canvas, const QRectF& box) const override {
        // Drawn first, so that the fill lies beneath the child.
        canvas.rect(box, m_style.fill, m_style.border, m_style.borderWidth, m_style.radius);
        const Insets& p = m_style.padding;
        m_child->paint(canvas, QRectF(box.x() + p.left, box.y() + p.top, innerWidth(box.width()),
                                      std::max(0.0, box.height() - p.vertical())));
    }

private:
    double innerWidth(double width) const { return std::max(0.0, width - m_style.padding.horizontal()); }

    ElementPtr m_child;
    BoxStyle m_style;
};

// Takes its length from the box it is given and asks for no width of its own, so it doesn't widen
// its parent. The line runs through the middle of the band.
class HorizontalRule final : public Element {
public:
    HorizontalRule(double thickness, Color color, double band)
        : m_thickness(thickness)
        , m_color(color)
        , m_band(band) {}
    double naturalWidth() const override { return 0; }
    double heightFor(double) const override { return m_band; }
    void paint(Canvas& canvas, const QRectF& box) const override {
        const double y = box.y() + m_band / 2;
        canvas.line({box.left(), y}, {box.right(), y}, m_thickness, m_color);
    }

private:
    double m_thickness;
    Color m_color;
    double m_band;
};

// The counterpart for rows: it claims its thickness plus space on both sides, and takes its length
// from the height of the box.
class VerticalRule final : public Element {
public:
    VerticalRule(double thickness, Color color, double space)
        : m_thickness(thickness)
        , m_color(color)
        , m_space(space) {}
    double naturalWidth() const override { return m_thickness + 2 * m_space; }
    double heightFor(double) const override { return 0; }
    void paint(Canvas& canvas, const QRectF& box) const override {
        const double x = box.x() + box.width() / 2;
        canvas.line({x, box.top()}, {x, box.bottom()}, m_thickness, m_color);
    }

private:
    double m_thickness;
    Color m_color;
    double m_space;
};

// Replaces the child's natural width with a fixed one. This is a wish, not a limit: a parent may
// still hand over another width, and the child is then measured and painted at that.
class Sized final : public Element {
public:
    Sized(ElementPtr child, double width)
        : m_child(std::move(child))
        , m_width(width) {}
    double naturalWidth() const override { return m_width; }
    double minimumWidth() const override { return std::min(m_width, m_child->minimumWidth()); }
    double heightFor(double width) const override { return m_child->heightFor(width); }
    void paint(Canvas& canvas, const QRectF& box) const override { m_child->paint(canvas, box); }

private:
    ElementPtr m_child;
    double m_width;
};

// Places the child at its natural width within a wider box. It has an effect only if the parent
// gives more than that width, as a stretching column does.
class Aligned final : public Element {
public:
    Aligned(ElementPtr child, Align align)
        : m_child(std::move(child))
        , m_align(align) {}
    double naturalWidth() const override { return m_child->naturalWidth(); }
    double minimumWidth() const override { return m_child->minimumWidth(); }
    double heightFor(double width) const override { return m_child->heightFor(childWidth(width)); }
    void paint(Canvas& canvas, const QRectF& box) const override {
        const double width = childWidth(box.width());
        m_child->paint(canvas,
                       QRectF(box.x() + alignedX(m_align, box.width(), width), box.y(), width, box.height()));
    }

private:
    double childWidth(double width) const { return std::min(width, m_child->naturalWidth()); }

    ElementPtr m_child;
    Align m_align;
};

// Encodes and measures its cells once, in the constructor, and then derives column widths and row
// heights for whatever width is asked. The heading, if there is one, is row 0 of m_rows, so
// measuring and painting treat it like any other row; only the slice methods tell it apart.
class Table final : public Element {
public:
    Table(std::vector<TableColumn> columns, std::optional<std::vector<TableCell>> header,
          std::vector<TableRow> rows, TableStyle style)
        : m_columns(std::move(columns))
        , m_hasHeader(header.has_value())
        , m_style(style) {
        if (header)
            m_rows.push_back(encode(*header, TableRow{}, true));
        m_rows.reserve(m_rows.size() + rows.size());
        for (const TableRow& row : rows)
            m_rows.push_back(encode(row.cells, row, false));
        m_natural.assign(m_columns.size(), 0.0);
        // A width given for a column is a lower bound: content that needs more widens it in the
        // loop below.
        for (std::size_t c = 0; c < m_columns.size(); ++c)
            m_natural[c] = m_columns[c].width.value_or(0.0);
        m_minimum.assign(m_columns.size(), 0.0);
        for (const EncodedRow& row : m_rows) {
            for (std::size_t c = 0; c < row.cells.size(); ++c) {
                m_natural[c] = std::max(m_natural[c], row.cells[c].naturalWidth() + 2 * m_style.cellPadding);
                m_minimum[c] = std::max(m_minimum[c], row.cells[c].widestWord() + 2 * m_style.cellPadding);
            }
        }
        // Keeps the minimum from exceeding the natural width, so that the room to give up in
        // layoutFor can't be negative.
        for (std::size_t c = 0; c < m_columns.size(); ++c)
            m_minimum[c] = std::min(m_minimum[c], m_natural[c]);
    }

    double naturalWidth() const override { return std::accumulate(m_natural.begin(), m_natural.end(), 0.0); }
    double minimumWidth() const override { return std::accumulate(m_minimum.begin(), m_minimum.end(), 0.0); }
    double heightFor(double width) const override {
        const Layout& layout = layoutFor(width);
        return std::accumulate(layout.rowHeights.begin(), layout.rowHeights.end(), 0.0);
    }
    void paint(Canvas& canvas, const QRectF& box) const override {
        paintRows(canvas, box.topLeft(), box.width(), 0, m_rows.size());
    }
    std::vector<double> sliceHeights(double width) const override {
        const Layout& layout = layoutFor(width);
        std::vector<double> slices(layout.rowHeights.begin(), layout.rowHeights.end());
        // The heading row never stands alone at the foot of a page.
        if (m_hasHeader && slices.size() > 1) {
            // Joins the heading to the first body row: heights 20, 15, 15 become slices 35, 15. A
            // table with nothing but a heading keeps its single slice.
            slices[1] += slices[0];
            slices.erase(slices.begin());
        }
        return slices;
    }
    void paintSlices(Canvas& canvas, QPointF topLeft, double width, std::size_t first,
                     std::size_t count) const override {
        // Undoes the joining, since slice numbers lag one behind row numbers after the first
        // slice. With a heading and five rows, slices 0 and 1 are rows 0 to 2, and slices 2 to 4
        // are rows 3 to 5. `first` must be an existing slice, or the unsigned subtraction below
        // would wrap. The heading is painted only with slice 0.
        const std::size_t glued = (m_hasHeader && m_rows.size() > 1) ? 1 : 0;
        const std::size_t firstRow = first == 0 ? 0 : first + glued;
        const std::size_t endRow = first + count + glued;
        paintRows(canvas, topLeft, width, firstRow, std::min(endRow, m_rows.size()) - firstRow);
    }

private:
    struct EncodedRow {
        std::vector<TextRun> cells;
        std::optional<Color> fill;
    };
    // Column widths and row heights for one table width. The initial -1 matches no real width, so
    // the first request computes them.
    struct Layout {
        double width = -1;
        std::vector<double> columnWidths;
        std::vector<double> rowHeights;
    };

    EncodedRow encode(const std::vector<TableCell>& cells, const TableRow& row, bool isHeader) const {
        EncodedRow encoded;
        encoded.fill = isHeader ? std::optional<Color>(m_style.headerFill) : row.fill;
        encoded.cells.reserve(m_columns.size());
        const TableCell missing;
        // Gives a row exactly one cell per column: missing cells become empty ones and surplus
        // cells are dropped. The loops over cells rely on this when they index the column arrays.
        for (std::size_t c = 0; c < m_columns.size(); ++c) {
            const TableCell& cell = c < cells.size() ? cells[c] : missing;
            TextStyle style{m_style.fontSize, isHeader || row.bold || cell.bold, cell.color.value_or(kBlack)};
            encoded.cells.push_back({toWinAnsi(cell.text), style, cell.align.value_or(m_columns[c].align)});
        }
        return encoded;
    }

    // Keeps the result for the last width only, so measuring and then painting at one width does
    // the work once. A call with a different width overwrites what an earlier returned reference
    // shows. Because const methods write here, one table must not be used from two threads at
    // once.
    const Layout& layoutFor(double width) const {
        if (m_layout.width == width)
            return m_layout;
        m_layout.width = width;
        const double natural = naturalWidth();
        const double minimum = minimumWidth();
        // Also widens: natural widths 100 and 300 in a table 500 wide become 125 and 375, so the
        // columns fill the width they are given.
        const double factor = natural > 0 ? width / natural : 0;
        m_layout.columnWidths.resize(m_natural.size());
        // Narrower than natural: each column gives up the width it holds beyond its widest word, in
        // proportion to it, so a heading wraps between its words ("Admission" over "#"); only a
        // width below every column's widest word scales them all and cuts words.
        const bool wordsFit = natural > width && minimum <= width && natural > minimum;
        // Example: natural widths 200 and 100, minimum 80 and 60, table width 220. The columns may
        // keep (220 - 140) / (300 - 140) = 0.5 of their surplus and get 140 and 80, which again
        // add up to 220.
        for (std::size_t c = 0; c < m_natural.size(); ++c)
            m_layout.columnWidths[c] = wordsFit ? m_minimum[c] + (m_natural[c] - m_minimum[c]) *
                                                                     (width - minimum) / (natural - minimum)
                                                : m_natural[c] * factor;
        m_layout.rowHeights.clear();
        m_layout.rowHeights.reserve(m_rows.size());
        for (const EncodedRow& row : m_rows) {
            double height = 0;
            for (std::size_t c = 0; c < row.cells.size(); ++c)
                height = std::max(height, row.cells[c].heightFor(textWidth(m_layout.columnWidths[c])));
            m_layout.rowHeights.push_back(height + 2 * m_style.cellPadding);
        }
        return m_layout;
    }

    double textWidth(double columnWidth) const {
        return std::max(0.0, columnWidth - 2 * m_style.cellPadding);
    }

    // Paints a run of rows as a complete grid of its own, so the part of a table on each page has
    // a closed frame.
    void paintRows(Canvas& canvas, QPointF topLeft, double width, std::size_t first,
                   std::size_t count) const {
        if (count == 0)
            return;
        const Layout& layout = layoutFor(width);
        const double pad = m_style.cellPadding;
        double y = topLeft.y();
        for (std::size_t r = first; r < first + count; ++r) {
            const EncodedRow& row = m_rows[r];
            const double height = layout.rowHeights[r];
            // The fill comes before the text and the grid line of the same row, which would
            // otherwise be covered.
            if (row.fill)
                canvas.rect(QRectF(topLeft.x(), y, width, height), row.fill, std::nullopt);
            double x = topLeft.x();
            for (std::size_t c = 0; c < row.cells.size(); ++c) {
                row.cells[c].paint(canvas, x + pad, y + pad, textWidth(layout.columnWidths[c]));
                x += layout.columnWidths[c];
            }
            // A row draws only its upper edge; the line after the loop closes the last one.
            canvas.line({topLeft.x(), y}, {topLeft.x() + width, y}, m_style.gridWidth, m_style.grid);
            y += height;
        }
        canvas.line({topLeft.x(), y}, {topLeft.x() + width, y}, m_style.gridWidth, m_style.grid);
        double x = topLeft.x();
        // One more line than there are columns, to include the right edge. They are drawn last
        // because their lower end y is known only after the rows.
        for (std::size_t c = 0; c <= layout.columnWidths.size(); ++c) {
            canvas.line({x, topLeft.y()}, {x, y}, m_style.gridWidth, m_style.grid);
            if (c < layout.columnWidths.size())
                x += layout.columnWidths[c];
        }
    }

    std::vector<TableColumn> m_columns;
    bool m_hasHeader;
    TableStyle m_style;
    std::vector<EncodedRow> m_rows;
    std::vector<double> m_minimum; // each column's widest word, with its side space
    // Each column's width without wrapping, side space included, and at least the width given for
    // it.
    std::vector<double> m_natural;
    mutable Layout m_layout;
};

} // namespace

// Paints the whole element and ignores the range, so it suits only elements that count as a single
// slice. One that reports several has to override this together with sliceHeights, as Column and
// Table do.
void Element::paintSlices(Canvas& canvas, QPointF topLeft, double width, std::size_t, std::size_t) const {
    paint(canvas, QRectF(topLeft, QSizeF(width, heightFor(width))));
}

ElementPtr text(const QString& value, TextStyle style, Align align) {
    return std::make_shared<TextElement>(TextRun{toWinAnsi(value), style, align});
}
ElementPtr vgap(double height) {
    return std::make_shared<Space>(0, height, 0);
}
ElementPtr hgap(double width) {
    return std::make_shared<Space>(width, 0, 0);
}
ElementPtr flexible(double weight) {
    return std::make_shared<Space>(0, 0, weight);
}
// Null children are dropped, so a caller can pass nullptr for a part that is left out. Column
// itself calls its children without a test.
ElementPtr column(std::vector<ElementPtr> children, CrossAlign align) {
    std::erase(children, nullptr);
    return std::make_shared<Column>(std::move(children), align);
}
ElementPtr row(std::vector<RowItem> items, MainAlign main, CrossAlign cross) {
    // Has to happen before the Row is built: an item without an element would be dereferenced when
    // measured, and would also count in the spacing.
    std::erase_if(items, [](const RowItem& item) { return item.element == nullptr; });
    return std::make_shared<Row>(std::move(items), main, cross);
}
// The child must not be null, as Box uses it unchecked; the same goes for sized and aligned.
ElementPtr box(ElementPtr child, BoxStyle style) {
    return std::make_shared<Box>(std::move(child), style);
}
ElementPtr rule(double thickness, Color color, double bandHeight) {
    return std::make_shared<HorizontalRule>(thickness, color, bandHeight);
}
ElementPtr verticalRule(double thickness, Color color, double space) {
    return std::make_shared<VerticalRule>(thickness, color, space);
}
ElementPtr sized(ElementPtr child, double width) {
    return std::make_shared<Sized>(std::move(child), width);
}
ElementPtr aligned(ElementPtr child, Align align) {
    return std::make_shared<Aligned>(std::move(child), align);
}
ElementPtr table(std::vector<TableColumn> columns, std::optional<std::vector<TableCell>> header,
                 std::vector<TableRow> rows, TableStyle style) {
    return std::make_shared<Table>(std::move(columns), std::move(header), std::move(rows), style);
}

// Adds one page and fits the body into it. A short body still gets the full height between the
// margins, which lets flexible children push later parts down to the foot.
void renderSinglePage(Document& document, QSizeF pageSize, Insets margins, const ElementPtr& body) {
    HPDF_Page page = document.addPage(pageSize);
    const double width = pageSize.width() - margins.horizontal();
    const double height = pageSize.height() - margins.vertical();
    const double needed = body->heightFor(width);
    // Laid out wider by the same factor, the content wraps less, so it is no taller than before.
    const double scale = needed > height ? height / needed : 1.0;
    Canvas canvas(document, page, pageSize, QPointF(margins.left, margins.top), scale);
    // Dividing by the scale makes up for the shrinking. With 800 points of height and 1000 needed,
    // the scale is 0.8: a body 500 wide is laid out at 625 by 1000 and lands on the page as 500 by
    // 800.
    body->paint(canvas, QRectF(0, 0, width / scale, height / scale));
}

// Works in two passes, because the header and footer are told the page count before the first page
// can be drawn: slices are assigned to pages first, then the pages are painted. Returns the number
// of pages.
int renderFlow(Document& document, QSizeF pageSize, Insets margins, const PageDecoration& header,
               const PageDecoration& footer, const ElementPtr& body) {
    const double width = pageSize.width() - margins.horizontal();
    const double height = pageSize.height() - margins.vertical();
    // Header and footer are one height whatever their page numbers say.
    const double headerHeight = header(1, 1)->heightFor(width);
    const double footerHeight = footer(1, 1)->heightFor(width);
    const double bodyHeight = height - headerHeight - footerHeight;

    struct PageSlices {
        std::size_t first = 0;
        std::size_t count = 0;
    };
    // Starts with one page, so an empty body still produces a page with header and footer.
    std::vector<PageSlices> pages(1);
    double used = 0;
    const std::vector<double> slices = body->sliceHeights(width);
    for (std::size_t i = 0; i < slices.size(); ++i) {
        // A slice taller than a whole page still gets a page of its own.
        if (used + slices[i] > bodyHeight + kTolerance && pages.back().count > 0) {
            // With 80 points for the body, slices of 30, 40 and 50 put the first two on page 1,
            // using 70, and start page 2 at slice 2. The count test above prevents an empty page
            // before an oversized slice, which is then painted at full size.
            pages.push_back({i, 0});
            used = 0;
        }
        ++pages.back().count;
        used += slices[i];
    }

    const int pageCount = static_cast<int>(pages.size());
    for (int number = 1; number <= pageCount; ++number) {
        HPDF_Page page = document.addPage(pageSize);
        Canvas canvas(document, page, pageSize, QPointF(margins.left, margins.top));
        header(number, pageCount)->paint(canvas, QRectF(0, 0, width, headerHeight));
        const PageSlices& part = pages[number - 1];
        // The width must be the one the slices were measured at, since the slice numbers in `part`
        // refer to that layout.
        if (part.count > 0)
            body->paintSlices(canvas, QPointF(0, headerHeight), width, part.first, part.count);
        // Placed from the bottom of the content area, so the footer sits at the same height
        // however little the body fills.
        footer(number, pageCount)->paint(canvas, QRectF(0, height - footerHeight, width, footerHeight));
    }
    return pageCount;
}

} // namespace pdf
