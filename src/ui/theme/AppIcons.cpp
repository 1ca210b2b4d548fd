#include "ui/theme/AppIcons.h"

#include "ui/theme/AppIconCodepoints.h"

#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QLabel>
#include <QMutex>
#include <QPainter>
#include <QPixmap>
#include <QRawFont>
#include <QResource>
#include <QSvgRenderer>
#include <deque>

// Outside any namespace, as the resource initialiser requires; it also keeps the linker from
// dropping the resources of this static library.
static void initAppResources() {
    static const bool initialised = [] {
        Q_INIT_RESOURCE(app);
        Q_INIT_RESOURCE(fonts);
        return true;
    }();
    Q_UNUSED(initialised);
}

namespace {

// Material names whose outline glyph carries another name in the second font.
const QHash<QString, QString>& outlineAliases() {
    static const QHash<QString, QString> aliases{
        {QStringLiteral("person"), QStringLiteral("account-outline")},
        {QStringLiteral("people"), QStringLiteral("account-multiple-outline")},
        {QStringLiteral("notifications"), QStringLiteral("bell-outline")},
        {QStringLiteral("cloud"), QStringLiteral("cloud-outline")},
        {QStringLiteral("lock"), QStringLiteral("lock-outline")},
        {QStringLiteral("dark_mode"), QStringLiteral("weather-night")},
        {QStringLiteral("light_mode"), QStringLiteral("white-balance-sunny")},
        {QStringLiteral("info"), QStringLiteral("information-outline")},
        {QStringLiteral("help"), QStringLiteral("help-circle-outline")},
        {QStringLiteral("settings"), QStringLiteral("settings")},
        {QStringLiteral("dashboard"), QStringLiteral("view-dashboard")},
        {QStringLiteral("delete"), QStringLiteral("delete-outline")},
        {QStringLiteral("favorite"), QStringLiteral("heart-outline")},
        {QStringLiteral("star"), QStringLiteral("star-outline")},
        {QStringLiteral("email"), QStringLiteral("email-outline")},
        {QStringLiteral("mail"), QStringLiteral("email-outline")},
        {QStringLiteral("check_circle"), QStringLiteral("checkbox-marked-circle-outline")},
        {QStringLiteral("error"), QStringLiteral("alert-circle-outline")},
        {QStringLiteral("warning"), QStringLiteral("alert-outline")},
        {QStringLiteral("school"), QStringLiteral("school")},
        {QStringLiteral("calendar_today"), QStringLiteral("calendar-blank")},
        {QStringLiteral("event"), QStringLiteral("calendar-blank")},
        {QStringLiteral("folder"), QStringLiteral("folder-outline")},
        {QStringLiteral("label"), QStringLiteral("label-outline")},
        {QStringLiteral("bookmark"), QStringLiteral("bookmark-outline")},
        {QStringLiteral("bar_chart"), QStringLiteral("chart-bar")},
    };
    return aliases;
}

const QString kOutlinedFontResource = QStringLiteral(":/fonts/material-icons-outlined.ttf");
const QString kMaterialFontFile =
    QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
const QString kDesignIconsFontFiles[] = {
    QStringLiteral("/usr/share/fonts/truetype/materialdesignicons-webfont/materialdesignicons-webfont.ttf"),
    QStringLiteral("/usr/share/fonts-materialdesignicons-webfont/fonts/materialdesignicons-webfont.ttf"),
};

// A font file's bytes where they lie, without a copy: the built-in one in the library's data, an
// installed one mapped from its file. A face then reads only the tables it uses of them.
QByteArray fontBytes(const QString& path) {
    if (path.startsWith(QLatin1Char(':'))) {
        initAppResources();
        const QResource resource(path);
        if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression)
            return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size());
    }
    // Kept open while the process runs: the faces hold the mapped bytes.
    static QMutex guard;
    static std::deque<QFile> mapped;
    const QMutexLocker hold(&guard);
    QFile& file = mapped.emplace_back(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (const uchar* bytes = file.map(0, file.size()))
        return QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), file.size());
    return file.readAll();
}

// The outlined Material font shares the filled one's codepoints; this says which of them it draws.
const QRawFont& outlinedRawFont() {
    static const QRawFont font(fontBytes(kOutlinedFontResource), 16);
    return font;
}

enum class GlyphSource { Material, DesignIcons, MaterialOutlined };

struct Glyph {
    char32_t codepoint = 0;
    GlyphSource source = GlyphSource::Material;
};

// Outlined: the outlined Material glyph, else an "-outline" glyph of Material Design Icons, else the
// filled one.
Glyph resolveGlyph(const QString& name, AppIcons::Style style) {
    const char32_t filled = materialIconCodepoint(name.toLatin1().constData());
    if (style == AppIcons::Style::Outlined) {
        if (filled && outlinedRawFont().isValid() && outlinedRawFont().supportsCharacter(filled))
            return {filled, GlyphSource::MaterialOutlined};
        QString alias = outlineAliases().value(name);
        QString candidates[] = {alias,
                                QString(name).replace(QLatin1Char('_'), QLatin1Char('-')) + "-outline"};
        for (const QString& candidate : candidates) {
            if (candidate.isEmpty())
                continue;
            if (char32_t cp = materialDesignIconCodepoint(candidate.toLatin1().constData()))
                return {cp, GlyphSource::DesignIcons};
        }
    }
    return {filled, GlyphSource::Material};
}

// Icons are painted over and over (every paint asks for the font and the glyph), so each name is
// resolved once per style; the answer never changes while the process runs.
Glyph glyphFor(const QString& name, AppIcons::Style style) {
    thread_local QHash<QString, Glyph> resolved[2];
    QHash<QString, Glyph>& cache = resolved[style == AppIcons::Style::Outlined ? 1 : 0];
    const auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return *found;
    return *cache.insert(name, resolveGlyph(name, style));
}

// Indexed by GlyphSource; empty until the family is first used.
QString families[3];

QString loadFamily(const QString& wanted, const QStringList& files) {
    for (const QString& file : files) {
        const int id = QFontDatabase::addApplicationFont(file);
        if (id >= 0) {
            const QStringList found = QFontDatabase::applicationFontFamilies(id);
            if (!found.isEmpty())
                return found.first();
        }
    }
    return wanted;
}

// Each family is loaded when a glyph of it is first drawn: the start-up window draws one of them.
QString familyOf(GlyphSource source) {
    QString& family = families[static_cast<int>(source)];
    if (!family.isEmpty())
        return family;
    initAppResources();
    // The TrueType files are added even when fontconfig knows the families, and only after it has
    // listed its fonts: it may offer the same font as WOFF2, which the font engine would Brotli-decode
    // at every start, and of two faces of one family and style the one added last is drawn.
    QFontDatabase::families();
    switch (source) {
    case GlyphSource::MaterialOutlined:
        family = loadFamily(QStringLiteral("Material Icons Outlined"), {kOutlinedFontResource});
        break;
    case GlyphSource::Material:
        family = loadFamily(QStringLiteral("Material Icons"), {kMaterialFontFile});
        break;
    case GlyphSource::DesignIcons:
        family = loadFamily(QStringLiteral("Material Design Icons"),
                            {std::begin(kDesignIconsFontFiles), std::end(kDesignIconsFontFiles)});
        break;
    }
    return family;
}

// The face each source draws from, read once. Glyphs are drawn by their index in it rather than as
// text: an icon font's ligature tables are large, and shaping a single character through them cost
// more than drawing it.
QRawFont loadFace(GlyphSource source) {
    const auto fromFile = [](const QString& path) {
        const QByteArray bytes = fontBytes(path);
        return bytes.isEmpty() ? QRawFont() : QRawFont(bytes, 16);
    };
    QRawFont face;
    switch (source) {
    case GlyphSource::MaterialOutlined:
        face = outlinedRawFont();
        break;
    case GlyphSource::Material:
        face = fromFile(kMaterialFontFile);
        break;
    case GlyphSource::DesignIcons:
        for (const QString& path : kDesignIconsFontFiles) {
            face = fromFile(path);
            if (face.isValid())
                break;
        }
        break;
    }
    // A face installed under another path is found by its family, as the text path finds it.
    return face.isValid() ? face : QRawFont::fromFont(QFont(familyOf(source)));
}

// The face of `source` at `pixelSize`; each size is made once from the one face.
QRawFont faceAt(GlyphSource source, int pixelSize) {
    thread_local QHash<int, QRawFont> sized[3];
    QHash<int, QRawFont>& cache = sized[static_cast<int>(source)];
    const auto found = cache.constFind(pixelSize);
    if (found != cache.constEnd())
        return *found;
    thread_local QRawFont faces[3];
    QRawFont& face = faces[static_cast<int>(source)];
    if (!face.isValid())
        face = loadFace(source);
    QRawFont atSize = face;
    atSize.setPixelSize(pixelSize);
    return *cache.insert(pixelSize, atSize);
}

// An icon drawn at whatever size is asked for, when it is asked for.
class PaintedIconEngine : public QIconEngine {
public:
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        if (size.isEmpty())
            return {}; // a tab strip that has dropped its icons still asks for them, at no size
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::TextAntialiasing);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
};

class GlyphIconEngine final : public PaintedIconEngine {
public:
    GlyphIconEngine(QString name, ThemedColour color, ThemedColour activeColor, AppIcons::Style style)
        : m_name(std::move(name))
        , m_color(std::move(color))
        , m_activeColor(std::move(activeColor))
        , m_style(style) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.45);
        painter->setPen(mode == QIcon::Active && m_activeColor.isValid() ? m_activeColor.now()
                                                                         : m_color.now());
        AppIcons::drawGlyph(*painter, rect, m_name, qMin(rect.width(), rect.height()), m_style);
        painter->restore();
    }

    QIconEngine* clone() const override {
        return new GlyphIconEngine(m_name, m_color, m_activeColor, m_style);
    }

private:
    QString m_name;
    // Looked up when the icon is drawn, whichever theme it was made in.
    ThemedColour m_color;
    ThemedColour m_activeColor;
    AppIcons::Style m_style;
};

// Read once: the start draws the icon for the title bar and the sign-in header, the desktop asks
// for it at several sizes, and each reading parses the file anew.
QSvgRenderer& appIconRenderer() {
    initAppResources();
    static QSvgRenderer renderer(AppIcons::appIconResource());
    return renderer;
}

void paintAppIcon(QPainter& painter, const QRect& rect) {
    const int side = qMin(rect.width(), rect.height());
    QRect square(0, 0, side, side);
    square.moveCenter(rect.center());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    appIconRenderer().render(&painter, square);
    painter.restore();
}

// The application's icon, drawn from its SVG: a desktop asks for a few sizes once the window is
// mapped, and drawing every size up front held up the start.
class AppIconEngine final : public PaintedIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        paintAppIcon(*painter, rect);
    }

    QIconEngine* clone() const override { return new AppIconEngine; }
};

} // namespace

QString AppIcons::appIconResource() {
    return QStringLiteral(":/icons/app_icon.svg");
}

QPixmap AppIcons::appPixmap(int size, qreal devicePixelRatio) {
    const int px = qMax(1, qRound(size * devicePixelRatio));
    QPixmap pm(px, px);
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    paintAppIcon(painter, pm.rect());
    painter.end();
    pm.setDevicePixelRatio(devicePixelRatio);
    return pm;
}

QIcon AppIcons::appIcon() {
    return QIcon(new AppIconEngine);
}

bool AppIcons::hasGlyph(const QString& name, Style style) {
    return glyphFor(name, style).codepoint != 0;
}

QString AppIcons::glyph(const QString& name, Style style) {
    const char32_t cp = glyphFor(name, style).codepoint;
    return cp ? QString::fromUcs4(&cp, 1) : QString();
}

AppIcons::Style AppIcons::effectiveStyle(const QString& name, Style style) {
    return glyphFor(name, style).source == GlyphSource::Material ? Style::Filled : Style::Outlined;
}

QFont AppIcons::iconFont(const QString& name, int pixelSize, Style style) {
    QFont font(familyOf(glyphFor(name, style).source));
    font.setPixelSize(qMax(1, pixelSize));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void AppIcons::drawGlyph(QPainter& painter, const QRectF& box, const QString& name, int pixelSize,
                         Style style) {
    const Glyph glyph = glyphFor(name, style);
    if (!glyph.codepoint)
        return;
    const QRawFont face = faceAt(glyph.source, qMax(1, pixelSize));
    const QList<quint32> indexes = face.glyphIndexesForString(QString::fromUcs4(&glyph.codepoint, 1));
    if (indexes.isEmpty() || indexes.first() == 0)
        return;
    // Centred as a line of text is: its advance across, its ascent and descent down.
    const qreal advance = face.advancesForGlyphIndexes(indexes).value(0).x();
    const QPointF baseline(box.x() + (box.width() - advance) / 2,
                           box.y() + (box.height() - (face.ascent() + face.descent())) / 2 + face.ascent());
    QGlyphRun run;
    run.setRawFont(face);
    run.setGlyphIndexes(indexes);
    run.setPositions({QPointF(0, 0)});
    painter.drawGlyphRun(baseline, run);
}

QIcon AppIcons::icon(const QString& name, const ThemedColour& color, Style style) {
    return QIcon(new GlyphIconEngine(name, color, {}, style));
}

QIcon AppIcons::icon(const QString& name, const ThemedColour& color, const ThemedColour& activeColor,
                     Style style) {
    return QIcon(new GlyphIconEngine(name, color, activeColor, style));
}

QPixmap AppIcons::pixmap(const QString& name, const QColor& color, int size, Style style,
                         qreal devicePixelRatio) {
    QPixmap pm = icon(name, ThemedColour::fixed(color), style).pixmap(QSize(size, size) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    return pm;
}

void AppIcons::show(QLabel* label, const QString& name, const ThemedColour& color, int size, Style style) {
    themedstyle::follow(
        label,
        [label, name, color, size, style](const ThemeColors& theme) {
            label->setPixmap(pixmap(name, color.in(theme), size, style, label->devicePixelRatioF()));
        },
        QStringLiteral("glyph"));
}
