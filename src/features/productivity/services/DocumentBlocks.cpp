/*
 * Supplies the text formats and small layout pieces that the printed documents are put together
 * from. The formats hand dates and money to the shared display helpers, while the pieces wrap text
 * in boxes, rows and columns with fixed spacing. Nothing here keeps state, so calls may come in
 * any order.
 */
#include "features/productivity/services/DocumentBlocks.h"

#include "core/utils/DisplayText.h"

#include <cmath>

using namespace pdf;

namespace documents {

// A printed date reads as the screen shows it: the local day and time, in the application's format.
QString formatDate(const QDateTime& value) {
    return display::day(value);
}

QString formatDateTime(const QDateTime& value) {
    return display::timestamp(value);
}

QString formatAmount(const Money& amount, int decimals) {
    // Only 0 selects whole money; any other count gives the two-decimal form.
    return decimals == 0 ? display::wholeMoney(amount) : display::money(amount);
}

QString formatFigure(const Money& amount, int decimals) {
    return amount.format(decimals, true);
}

// Halves round away from zero, so 2.5 prints 3, and -0.4 prints 0 rather than -0.
QString formatWhole(double value) {
    // Adding 0.0 turns a rounded -0 into 0.
    return QString::number(std::round(value) + 0.0, 'f', 0);
}

QString formatPercent(double value) {
    return QString::number(value, 'f', 1) + u'%';
}

QString classAndSection(const QString& className, const QString& section) {
    if (section.isEmpty())
        return className;
    return className + QStringLiteral(" (") + section + u')';
}

// Returns null for an empty value, and callers place that null straight into a column's list.
ElementPtr optionalLine(const QString& value, TextStyle style, Align align) {
    if (value.isEmpty())
        return nullptr;
    return text(value, style, align);
}

// The label is rigid and the value is not, so a long value gives way while the label keeps its
// width.
ElementPtr labelValue(const QString& label, const QString& value, double fontSize, bool isBold) {
    return box(row({rigid(text(label, {fontSize, false, colors::kLabel})), rigid(hgap(4)),
                    text(value, {fontSize, isBold})}),
               {Insets::symmetric(0, 1.5)});
}

ElementPtr summaryRow(const QString& label, const QString& value, std::optional<Color> color, double fontSize,
                      bool isBold) {
    return box(row({text(label, {fontSize, isBold}), text(value, {fontSize, isBold, color.value_or(kBlack)})},
                   MainAlign::SpaceBetween),
               {Insets::symmetric(0, 1.5)});
}

ElementPtr titleBox(ElementPtr content, Color border, double verticalPadding) {
    return box(std::move(content), {Insets::symmetric(10, verticalPadding), std::nullopt, border, 1, 4});
}

ElementPtr informationBox(ElementPtr content, double padding, double radius) {
    return box(std::move(content), {Insets::all(padding), colors::kBoxFill, colors::kBoxBorder, 1, radius});
}

// Callers pass null for rows that do not apply, so entries must not be dereferenced here.
ElementPtr totalsBlock(std::vector<ElementPtr> rows) {
    return aligned(sized(column(std::move(rows)), 250), Align::Right);
}

ElementPtr signatureBlock(const QString& caption) {
    return column({sized(rule(1, kBlack, 1), 140), vgap(4), text(caption, {9}, Align::Center)},
                  CrossAlign::Center);
}

ElementPtr headerLine(ElementPtr left, ElementPtr right) {
    return row({std::move(left), rigid(std::move(right))}, MainAlign::SpaceBetween, CrossAlign::Center);
}

} // namespace documents
