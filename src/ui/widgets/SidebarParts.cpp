/*
 * Builds the small pieces a sidebar is put together from: two widgets that paint themselves, and
 * functions that return ready-made labels, buttons and rules owned by the parent passed in. The
 * widgets ask their colours for the current value at each paint. The text labels, the key cap and
 * the rule instead hand themedstyle::set() a lambda that writes their style sheet for a given
 * theme. textLabel(), elidedLabel() and sectionLabel() all go through inked() for text, font and
 * colour.
 */
#include "ui/widgets/SidebarParts.h"

#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

// ---- InitialsTile

InitialsTile::InitialsTile(const QString& text, int size, int pixelSize, bool round, ThemedColour fill,
                           ThemedColour ink, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_pixelSize(pixelSize)
    , m_round(round)
    , m_fill(std::move(fill))
    , m_ink(std::move(ink)) {
    setFixedSize(size, size);
}

void InitialsTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side keeps the smoothed edge inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    const QColor fill = m_fill.now();
    p.setBrush(fill);
    if (m_round)
        p.drawEllipse(box);
    else
        p.drawRoundedRect(box, 10, 10);
    p.setPen(m_ink.now());
    p.setFont(SidebarParts::uiFont(m_pixelSize, QFont::Bold));
    p.drawText(box, Qt::AlignCenter, m_text);
    if (m_marker) {
        // Drawn last, over the letters: on a 40 px tile the disc spans 26.5 to 39.5 both ways.
        const QRectF disc(box.right() - 13, box.bottom() - 13, 13, 13);
        p.setPen(QPen(Qt::white, 1.5));
        // Derived from the tile's fill, so the disc follows it in either theme and still stands
        // out.
        p.setBrush(fill.darker(130));
        p.drawEllipse(disc);
        p.setPen(Qt::white);
        AppIcons::drawGlyph(p, disc, QStringLiteral("chevron_right"), 11);
    }
}

// ---- ClickableFrame

ClickableFrame::ClickableFrame(QWidget* parent)
    : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void ClickableFrame::setFill(const ThemedColour& fill, const ThemedColour& border, int radius) {
    m_fill = fill;
    m_border = border;
    m_radius = radius;
    update();
}

void ClickableFrame::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the frame does not count, so a press can be called off by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

void ClickableFrame::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void ClickableFrame::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void ClickableFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_fill.now();
    const QColor border = m_border.now();
    // A visible fill darkens slightly; an absent or fully transparent one becomes a faint grey
    // veil, so a frame without a ground still answers the pointer.
    if (m_hovered)
        fill = fill.isValid() && fill.alpha() > 0 ? fill.darker(104) : QColor(127, 127, 127, 22);
    // Taken only while not hovered, as the hover branch leaves a valid fill.
    if (!fill.isValid() && !border.isValid())
        return;
    p.setPen(border.isValid() ? QPen(border, 1) : Qt::NoPen);
    p.setBrush(fill.isValid() ? fill : Qt::transparent);
    // The half-pixel inset centres the 1 px border on whole pixels, which keeps its straight sides
    // sharp.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}

// ---- parts

namespace SidebarParts {

QFont uiFont(qreal pixelSize, int weight) {
    QFont font;
    // QFont takes whole pixels, so 12.4 becomes 12 and 12.5 becomes 13.
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(QFont::Weight(weight));
    return font;
}

QLabel* glyphLabel(const QString& glyph, int size, const ThemedColour& color, QWidget* parent,
                   bool outlined) {
    auto* label = new QLabel(parent);
    AppIcons::show(label, glyph, color, size, outlined ? AppIcons::Style::Outlined : AppIcons::Style::Filled);
    // A fixed square, so texts beside different glyphs of one size line up.
    label->setFixedSize(size, size);
    return label;
}

QToolButton* iconButton(const QString& glyph, int size, const ThemedColour& color, const QString& tooltip,
                        QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(AppIcons::icon(glyph, color));
    button->setIconSize(QSize(size, size));
    button->setToolTip(tooltip);
    // The button has no text, so the tooltip doubles as its name for screen readers.
    button->setAccessibleName(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    // Leaves 7 px around the icon: size 18 makes a 32 px button.
    button->setFixedSize(size + 14, size + 14);
    return button;
}

namespace {

// The application's sheet gives every label the page's text colour: the label's own sheet keeps its ink.
template <typename Label>
Label* inked(Label* label, const QString& text, qreal pixelSize, int weight, const ThemedColour& color) {
    // The label comes back as the type it was given, so elidedLabel() keeps its ElidingLabel. The
    // colour is captured by value, so the lambda does not depend on the caller's reference staying
    // alive.
    label->setText(text);
    label->setFont(uiFont(pixelSize, weight));
    themedstyle::set(label, [color](const ThemeColors& theme) {
        return QStringLiteral("color: %1;").arg(AppTheme::css(color.in(theme)));
    });
    return label;
}

} // namespace

QLabel* textLabel(const QString& text, int pixelSize, int weight, const ThemedColour& color,
                  QWidget* parent) {
    return inked(new QLabel(parent), text, pixelSize, weight, color);
}

ElidingLabel* elidedLabel(const QString& text, qreal pixelSize, int weight, const ThemedColour& color,
                          QWidget* parent) {
    auto* label = inked(new ElidingLabel(parent), text, pixelSize, weight, color);
    label->setToolTip(text);
    // A sidebar's texts take the room their column has, whatever their length.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return label;
}

QLabel* keyCap(const QString& text, const ThemedColour& ink, const ThemedColour& border, QWidget* parent) {
    auto* cap = new QLabel(text, parent);
    cap->setAlignment(Qt::AlignCenter);
    cap->setFixedHeight(18);
    // The font is set in this sheet rather than through uiFont(). The height is fixed, while the
    // width follows the text plus 5 px of padding on each side.
    themedstyle::set(cap, [ink, border](const ThemeColors& theme) {
        return QStringLiteral("color: %1; font-size: 10px; font-weight: 600; border: 1px solid %2;"
                              " border-radius: 4px; padding: 0 5px; background: transparent;")
            .arg(AppTheme::css(ink.in(theme)), AppTheme::css(border.in(theme)));
    });
    return cap;
}

QLabel* sectionLabel(const QString& text, qreal pixelSize, const ThemedColour& color, QWidget* parent) {
    auto* label = textLabel(text, qRound(pixelSize), QFont::Bold, color, parent);
    // Starts from the font textLabel() has just set, so size and weight are kept and only 0.9 px
    // between letters is added. The text keeps the case it was passed in.
    QFont font = label->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.9);
    label->setFont(font);
    return label;
}

QWidget* horizontalRule(const ThemedColour& color, QWidget* parent) {
    auto* line = new QWidget(parent);
    // Only the height is fixed; the length is left to the layout.
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    themedstyle::set(line, [color](const ThemeColors& theme) {
        return QStringLiteral("background: %1;").arg(AppTheme::css(color.in(theme)));
    });
    return line;
}

} // namespace SidebarParts
