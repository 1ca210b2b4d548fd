#include "ui/theme/ThemeRecolour.h"

#include "ui/theme/ReadableInk.h"
#include "ui/theme/StatusTone.h"
#include "ui/theme/ThemedStyle.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>
#include <QWidget>
#include <array>
#include <optional>
#include <span>
#include <vector>

namespace themerecolour {
namespace {

using Role = QColor ThemeColors::*;

// Of two roles that share a colour in one theme, the first one listed wins: a white of the light
// theme is a card before it is a dialog's surface.
constexpr std::array kInkRoles{&ThemeColors::text,          &ThemeColors::titleText,
                               &ThemeColors::textSecondary, &ThemeColors::navUnselected,
                               &ThemeColors::titleIcon,     &ThemeColors::textMuted,
                               &ThemeColors::primary,       &ThemeColors::onPrimaryContainer,
                               &ThemeColors::error,         &ThemeColors::success,
                               &ThemeColors::warning,       &ThemeColors::inputFocus,
                               &ThemeColors::navSelected,   &ThemeColors::onPrimary,
                               &ThemeColors::divider,       &ThemeColors::scrollThumb};
constexpr std::array kGroundRoles{&ThemeColors::card,           &ThemeColors::surface,
                                  &ThemeColors::scaffold,       &ThemeColors::inputFill,
                                  &ThemeColors::navBackground,  &ThemeColors::appBar,
                                  &ThemeColors::divider,        &ThemeColors::primaryContainer,
                                  &ThemeColors::errorContainer, &ThemeColors::successContainer,
                                  &ThemeColors::scrollThumb,    &ThemeColors::primary,
                                  &ThemeColors::error,          &ThemeColors::success,
                                  &ThemeColors::warning,        &ThemeColors::inputFocus,
                                  &ThemeColors::navSelected,    &ThemeColors::onPrimaryContainer,
                                  &ThemeColors::text,           &ThemeColors::textSecondary,
                                  &ThemeColors::textMuted};

struct Step {
    QRgb from;
    QRgb to;
};

// The colours of `from` that `use` carries over and what each becomes in `to`: the roles first,
// then the status tones.
std::vector<Step> steps(Use use, const ThemeColors& from, const ThemeColors& to) {
    // A colour that already serves `to` in the same use stays: a widget the new theme has restyled
    // already (a style sheet's palette, a page that follows the theme) is not carried a second time.
    QSet<QRgb> current;
    for (const Role role :
         use == Use::Ink ? std::span<const Role>(kInkRoles) : std::span<const Role>(kGroundRoles))
        current.insert((to.*role).rgb());
    // The seed is the brand's blue in either theme (an avatar, an accent): a colour that is the seed
    // stays, though the light theme's focus ring is the seed too.
    current.insert(from.seed.rgb());
    std::vector<Step> list;
    const auto add = [&list, &current, use](const QColor& was, const QColor& becomes) {
        const QRgb rgb = was.rgb();
        const bool fixedInk = use == Use::Ink && (rgb == qRgb(255, 255, 255) || rgb == qRgb(0, 0, 0));
        if (!fixedInk && !current.contains(rgb))
            list.push_back({rgb, becomes.rgb()});
    };
    if (use == Use::Ink) {
        for (const Role role : kInkRoles)
            add(from.*role, to.*role);
    } else {
        for (const Role role : kGroundRoles)
            add(from.*role, to.*role);
    }
    for (const StatusMeaning meaning : kStatusMeanings) {
        const StatusTone was = statusTone(meaning, from);
        const StatusTone becomes = statusTone(meaning, to);
        if (use == Use::Ink)
            add(was.ink, becomes.ink);
        else
            add(was.ground, becomes.ground);
    }
    return list;
}

std::optional<QRgb> stepped(QRgb rgb, const std::vector<Step>& list) {
    const QRgb opaque = rgb | 0xFF000000u;
    for (const Step& step : list) {
        if (step.from == opaque)
            return step.to;
    }
    return std::nullopt;
}

constexpr double kDeepestTint = 0.5;

// A role's tint laid over a ground of `from` (a chip, a badge, a banner blended with the page), as
// the same tint over the same ground of `to`.
std::optional<QRgb> tintCarried(QRgb rgb, const ThemeColors& from, const ThemeColors& to) {
    for (const Role base : {&ThemeColors::card, &ThemeColors::scaffold, &ThemeColors::surface}) {
        for (const Role role : kGroundRoles) {
            const QColor tint = from.*role;
            const QColor below = from.*base;
            const std::array<int, 3> top{tint.red(), tint.green(), tint.blue()};
            const std::array<int, 3> under{below.red(), below.green(), below.blue()};
            const std::array<int, 3> shown{qRed(rgb), qGreen(rgb), qBlue(rgb)};
            std::size_t widest = 0;
            for (std::size_t c = 1; c < 3; ++c) {
                if (qAbs(top[c] - under[c]) > qAbs(top[widest] - under[widest]))
                    widest = c;
            }
            if (qAbs(top[widest] - under[widest]) < 24)
                continue;
            const double alpha = double(shown[widest] - under[widest]) / (top[widest] - under[widest]);
            // Tints are faint: a blend deeper than this is a colour of its own.
            if (alpha <= 0.02 || alpha > kDeepestTint)
                continue;
            bool blend = true;
            for (std::size_t c = 0; c < 3 && blend; ++c)
                blend = qAbs(alpha * top[c] + (1 - alpha) * under[c] - shown[c]) <= 2.0;
            if (blend)
                return readableink::over(AppTheme::withAlpha(to.*role, qRound(alpha * 255)), to.*base).rgb();
        }
    }
    return std::nullopt;
}

struct Carry {
    std::vector<Step> ink;
    std::vector<Step> ground;
    ThemeColors from;
    ThemeColors to;

    Carry(const ThemeColors& was, const ThemeColors& becomes)
        : ink(steps(Use::Ink, was, becomes))
        , ground(steps(Use::Ground, was, becomes))
        , from(was)
        , to(becomes) {}

    std::optional<QRgb> of(QRgb rgb, Use use) const { return stepped(rgb, use == Use::Ink ? ink : ground); }
    std::optional<QRgb> ofGround(QRgb rgb) const {
        const std::optional<QRgb> role = of(rgb, Use::Ground);
        if (role)
            return role;
        const QRgb opaque = rgb | 0xFF000000u;
        for (const Role current : kGroundRoles) {
            if ((to.*current).rgb() == opaque)
                return std::nullopt;
        }
        return tintCarried(rgb, from, to);
    }
    // An ink of the new theme that reads where it stands: on `ground`, else on the theme's cards and
    // page. White and black on an unknown ground stand on a coloured one, and keep.
    QColor readable(QColor ink, const std::optional<QColor>& ground) const {
        if (ground)
            return readableink::on(ink, *ground);
        const QRgb rgb = ink.rgb();
        if (rgb == qRgb(255, 255, 255) || rgb == qRgb(0, 0, 0))
            return ink;
        return readableink::on(readableink::on(ink, to.card), to.scaffold);
    }
};

// The property a colour in a style sheet belongs to: the name before the ':' of its declaration.
QString propertyAt(const QString& sheet, qsizetype at) {
    qsizetype colon = at - 1;
    while (colon >= 0 && !QStringLiteral(":;{}\"").contains(sheet.at(colon)))
        --colon;
    if (colon < 0 || sheet.at(colon) != QLatin1Char(':'))
        return {};
    qsizetype start = colon - 1;
    while (start >= 0 && (sheet.at(start).isLetterOrNumber() || sheet.at(start) == QLatin1Char('-')))
        --start;
    return sheet.mid(start + 1, colon - start - 1).trimmed().toLower();
}

// One colour a style sheet names, and the declaration it belongs to.
struct Literal {
    qsizetype start = 0;
    qsizetype end = 0;
    QRgb rgb = 0;
    int alpha = 255;
    bool hex = false;
    QString hexAlpha;  // "aa" of #aarrggbb
    QString alphaText; // ",a" of rgba(), as written
    Use use = Use::Ground;
    bool background = false;
    qsizetype block = -1; // the '{' that opens its rule
};

QList<Literal> literals(const QString& sheet) {
    static const QRegularExpression colour(QStringLiteral(
        "#(?<hex>[0-9a-fA-F]{8}|[0-9a-fA-F]{6})(?![0-9A-Za-z_-])"
        "|rgba?\\(\\s*(?<r>\\d+)\\s*,\\s*(?<g>\\d+)\\s*,\\s*(?<b>\\d+)\\s*(?<alpha>,[^)]*)?\\)"));
    QList<Literal> found;
    for (auto it = colour.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        Literal literal;
        literal.start = match.capturedStart();
        literal.end = match.capturedEnd();
        const QString hex = match.captured(u"hex");
        if (hex.isEmpty()) {
            literal.rgb = qRgb(match.captured(u"r").toInt(), match.captured(u"g").toInt(),
                               match.captured(u"b").toInt());
            literal.alphaText = match.captured(u"alpha");
            bool whole = false;
            const int alpha = literal.alphaText.mid(1).trimmed().toInt(&whole);
            literal.alpha = literal.alphaText.isEmpty() ? 255 : (whole ? qBound(0, alpha, 255) : 255);
        } else {
            literal.hex = true;
            literal.rgb = QRgb(hex.right(6).toUInt(nullptr, 16)) | 0xFF000000u;
            literal.hexAlpha = hex.left(hex.size() - 6);
            literal.alpha = literal.hexAlpha.isEmpty() ? 255 : literal.hexAlpha.toInt(nullptr, 16);
        }
        const QString property = propertyAt(sheet, literal.start);
        // Only a colour a property names: "Invoice No: #100234" in a rich text is no colour.
        const bool colourProperty =
            property.contains(QLatin1String("color")) || property.startsWith(QLatin1String("background")) ||
            property.startsWith(QLatin1String("border")) || property == QLatin1String("stop");
        if (!colourProperty)
            continue;
        literal.use = property == QLatin1String("color") || property == QLatin1String("selection-color")
                          ? Use::Ink
                          : Use::Ground;
        literal.background = property.startsWith(QLatin1String("background"));
        literal.block = sheet.lastIndexOf(QLatin1Char('{'), literal.start);
        found << literal;
    }
    return found;
}

QString written(const Literal& literal, QRgb rgb) {
    if (literal.hex)
        return QLatin1Char('#') + literal.hexAlpha +
               QStringLiteral("%1").arg(rgb & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
    // The alpha as it was written: a tint stays the same tint of the new colour.
    return QStringLiteral("%1(%2,%3,%4%5)")
        .arg(literal.alphaText.isEmpty() ? QStringLiteral("rgb") : QStringLiteral("rgba"))
        .arg(qRed(rgb))
        .arg(qGreen(rgb))
        .arg(qBlue(rgb))
        .arg(literal.alphaText);
}

QString sheetCarried(const QString& sheet, const Carry& carry) {
    const QList<Literal> found = literals(sheet);
    if (found.isEmpty())
        return sheet;
    // The grounds first: an ink is made to read on the ground of its own rule.
    QHash<qsizetype, QColor> grounds;
    QList<std::optional<QRgb>> carried;
    for (const Literal& literal : found) {
        carried << (literal.use == Use::Ground ? carry.ofGround(literal.rgb) : std::nullopt);
        if (literal.background && !grounds.contains(literal.block))
            grounds.insert(
                literal.block,
                readableink::over(QColor::fromRgba((carried.last().value_or(literal.rgb) & 0xFFFFFFu) |
                                                   (QRgb(literal.alpha) << 24)),
                                  carry.to.card));
    }
    QString out;
    qsizetype done = 0;
    for (qsizetype i = 0; i < found.size(); ++i) {
        const Literal& literal = found.at(i);
        std::optional<QRgb> to = carried.at(i);
        if (literal.use == Use::Ink) {
            const QColor ink = QColor::fromRgb(carry.of(literal.rgb, Use::Ink).value_or(literal.rgb));
            const auto ground = grounds.constFind(literal.block);
            to = carry.readable(ink, ground == grounds.cend() ? std::nullopt : std::optional<QColor>(*ground))
                     .rgb();
        }
        if (!to || (*to | 0xFF000000u) == (literal.rgb | 0xFF000000u))
            continue;
        out += sheet.mid(done, literal.start - done) + written(literal, *to);
        done = literal.end;
    }
    return done == 0 ? sheet : out + sheet.mid(done);
}

bool isInkRole(QPalette::ColorRole role) {
    switch (role) {
    case QPalette::WindowText:
    case QPalette::Text:
    case QPalette::ButtonText:
    case QPalette::BrightText:
    case QPalette::HighlightedText:
    case QPalette::PlaceholderText:
    case QPalette::Link:
    case QPalette::LinkVisited:
    case QPalette::ToolTipText:
        return true;
    default:
        return false;
    }
}

QPalette paletteCarried(const QPalette& palette, const Carry& carry) {
    QPalette out = palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto role = static_cast<QPalette::ColorRole>(r);
            if (role == QPalette::NoRole || !palette.isBrushSet(group, role))
                continue;
            const QColor was = palette.color(group, role);
            if (const std::optional<QRgb> to =
                    carry.of(was.rgb(), isInkRole(role) ? Use::Ink : Use::Ground)) {
                QColor becomes = QColor::fromRgb(*to);
                becomes.setAlpha(was.alpha());
                out.setColor(group, role, becomes);
            }
        }
    }
    return out;
}

// Glyphs are small; a larger picture is a photograph or a chart, never one colour.
constexpr int kLargestGlyph = 256;

QPixmap glyphCarried(const QPixmap& pixmap, const Carry& carry) {
    if (pixmap.isNull() || pixmap.width() > kLargestGlyph || pixmap.height() > kLargestGlyph)
        return pixmap;
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // The glyph's colour shows unblended where it is opaque; a second colour there makes it a picture.
    std::optional<QRgb> ink;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                continue;
            if (ink && *ink != line[x])
                return pixmap;
            ink = line[x];
        }
    }
    const std::optional<QRgb> to = ink ? carry.of(*ink, Use::Ink) : std::nullopt;
    if (!to || *to == *ink)
        return pixmap;
    QImage recoloured = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&recoloured);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(recoloured.rect(), QColor::fromRgb(*to));
    painter.end();
    QPixmap out = QPixmap::fromImage(recoloured);
    out.setDevicePixelRatio(pixmap.devicePixelRatio());
    return out;
}

// `colour` in the theme `to`: the colour of the role of `from` it is, its alpha kept; as it is when
// it is none of `from`'s colours.
QColor carried(const QColor& colour, Use use, const ThemeColors& from, const ThemeColors& to) {
    if (!colour.isValid())
        return colour;
    const std::optional<QRgb> becomes = stepped(colour.rgb(), steps(use, from, to));
    if (!becomes)
        return colour;
    QColor out = QColor::fromRgb(*becomes);
    out.setAlpha(colour.alpha());
    return out;
}

const ThemeColors& standardColors(bool dark) {
    static const ThemeColors light = AppTheme::lightColors();
    static const ThemeColors darkColors = AppTheme::darkColors();
    return dark ? darkColors : light;
}

} // namespace

void carryOverWidgets(const ThemeColors& from, const ThemeColors& to) {
    const Carry carry(from, to);
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        const QString sheet = widget->styleSheet();
        // A sheet written from roles is written again by the theme, not carried.
        if (!sheet.isEmpty() && !themedstyle::isThemed(widget)) {
            const QString carriedSheet = sheetCarried(sheet, carry);
            if (carriedSheet != sheet)
                widget->setStyleSheet(carriedSheet);
        }
    }
    // After every style sheet: a new one gives its widget and their children back the palettes they
    // were polished with.
    for (QWidget* widget : widgets) {
        if (widget->testAttribute(Qt::WA_SetPalette)) {
            const QPalette palette = widget->palette();
            const QPalette carriedOne = paletteCarried(palette, carry);
            if (carriedOne != palette)
                widget->setPalette(carriedOne);
        }
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            const QPixmap glyph = label->pixmap();
            const QPixmap carriedOne = glyphCarried(glyph, carry);
            if (carriedOne.cacheKey() != glyph.cacheKey())
                label->setPixmap(carriedOne);
            // Rich text colours its words in styles of its own.
            const QString text = label->text();
            const bool rich = label->textFormat() == Qt::RichText ||
                              (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
            if (rich) {
                const QString carriedText = sheetCarried(text, carry);
                if (carriedText != text)
                    label->setText(carriedText);
            }
        }
    }
}

ThemedColour::ThemedColour(QColor colour, Use use)
    : m_colour(std::move(colour))
    , m_use(use)
    , m_dark(AppTheme::current().dark) {}

QColor ThemedColour::now() const {
    const ThemeColors& current = AppTheme::current();
    if (current.dark == m_dark)
        return m_colour;
    return carried(m_colour, m_use, standardColors(m_dark), current);
}

} // namespace themerecolour
