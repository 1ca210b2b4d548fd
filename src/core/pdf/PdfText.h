#pragma once

#include <QByteArray>
#include <QStringView>
#include <array>

namespace pdf {

// The byte that stands for a character the standard fonts cannot show; it prints, so a lost
// character is visible on paper instead of silently dropped.
inline constexpr char kReplacementByte = '?';

// Encodes text for the standard Type 1 fonts in WinAnsi (Windows-1252) encoding. A character
// outside that set becomes kReplacementByte (one per character, also for characters outside the
// Basic Multilingual Plane); a tab becomes a blank and a line break stays '\n' so that text layout
// can break there. No byte is ever 0.
QByteArray toWinAnsi(QStringView text);

enum class FontFace { Regular, Bold };

// Glyph advance widths of the two standard fonts in thousandths of the font size, per WinAnsi
// byte, read once from the PDF writer's own metrics so that measuring agrees with drawing.
class FontMetrics {
public:
    static const FontMetrics& instance();

    double width(FontFace face, const char* bytes, qsizetype length, double size) const;
    double width(FontFace face, const QByteArray& bytes, double size) const {
        return width(face, bytes.constData(), bytes.size(), size);
    }
    double charWidth(FontFace face, char byte, double size) const {
        return widths(face)[static_cast<unsigned char>(byte)] * size / 1000.0;
    }

    // Vertical metrics of both faces, in thousandths of the font size.
    static constexpr double kAscent = 718;
    static constexpr double kDescent = 207;

private:
    FontMetrics();
    const std::array<double, 256>& widths(FontFace face) const {
        return face == FontFace::Bold ? m_bold : m_regular;
    }

    std::array<double, 256> m_regular{};
    std::array<double, 256> m_bold{};
};

} // namespace pdf
