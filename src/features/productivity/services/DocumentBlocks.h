#pragma once

#include "core/pdf/PdfLayout.h"
#include "core/utils/Money.h"

#include <QDateTime>
#include <QString>

// The shapes and formats that every printed document shares.
namespace documents {

namespace colors {
inline constexpr pdf::Color kLabel = pdf::Color::rgb(0x616161);
inline constexpr pdf::Color kFooter = pdf::Color::rgb(0x757575);
inline constexpr pdf::Color kGrid = pdf::Color::rgb(0xBDBDBD);
inline constexpr pdf::Color kHeadingFill = pdf::Color::rgb(0xEEEEEE);
inline constexpr pdf::Color kTotalsFill = pdf::Color::rgb(0xF5F5F5);
inline constexpr pdf::Color kBoxBorder = pdf::Color::rgb(0xE0E0E0);
inline constexpr pdf::Color kBoxFill = pdf::Color::rgb(0xFAFAFA);
inline constexpr pdf::Color kGreen = pdf::Color::rgb(0x2E7D32);
inline constexpr pdf::Color kRed = pdf::Color::rgb(0xC62828);
inline constexpr pdf::Color kSlate = pdf::Color::rgb(0x37474F);
inline constexpr pdf::Color kTeal = pdf::Color::rgb(0x00695C);
inline constexpr pdf::Color kIndigo = pdf::Color::rgb(0x1A237E);
} // namespace colors

inline constexpr double kPortraitMargin = pdf::millimetres(20);

// "dd-MMM-yyyy" and "dd-MMM-yyyy HH:mm", English month names whatever the system's language.
QString formatDate(const QDateTime& value);
QString formatDateTime(const QDateTime& value);
// The application's money format with 2 or no decimals ("PKR 4,500.40", "PKR 4,500", "-PKR 50.00").
QString formatAmount(const Money& amount, int decimals);
// The amount alone, grouped, for a column headed with its currency ("4,500.40", "1,201").
QString formatFigure(const Money& amount, int decimals);
// A count or mark rounded to a whole number (45.6 prints 46).
QString formatWhole(double value);
// A percentage with one decimal and "%".
QString formatPercent(double value);
// "Class (Section)"; the parentheses only when a section is known.
QString classAndSection(const QString& className, const QString& section);

// A line of text that is left out when the record does not know its value.
pdf::ElementPtr optionalLine(const QString& value, pdf::TextStyle style, pdf::Align align = pdf::Align::Left);

// Label in grey, 4 pt, value; the value wraps when the line is too narrow.
pdf::ElementPtr labelValue(const QString& label, const QString& value, double fontSize = 9,
                           bool isBold = false);
// Label at the left end, value at the right end.
pdf::ElementPtr summaryRow(const QString& label, const QString& value, std::optional<pdf::Color> color = {},
                           double fontSize = 9, bool isBold = false);
// The document's name in a bordered box with rounded corners.
pdf::ElementPtr titleBox(pdf::ElementPtr content, pdf::Color border, double verticalPadding = 4);
// Grey-framed box on a light fill.
pdf::ElementPtr informationBox(pdf::ElementPtr content, double padding, double radius = 6);
// A 250 pt column of summary rows against the right margin.
pdf::ElementPtr totalsBlock(std::vector<pdf::ElementPtr> rows);
// A 140 pt line with its caption centred under it.
pdf::ElementPtr signatureBlock(const QString& caption);
// The page's header line: two parts at the two ends, centred on each other.
pdf::ElementPtr headerLine(pdf::ElementPtr left, pdf::ElementPtr right);

} // namespace documents
