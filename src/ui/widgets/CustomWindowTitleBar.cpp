/*
 * Draws a window caption and turns mouse input on it into window actions. Buttons, drags and
 * double clicks go through manager(), which chooses the window manager anew at each call, so a
 * manager set later still takes effect. Colours come from applyTheme(), which reads back the
 * properties captionButton() stored on each button. A left press first offers the drag to the
 * platform; only when that is refused do the move events shift the window by hand.
 */
#include "ui/widgets/CustomWindowTitleBar.h"

#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/AppThemeController.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/window/WidgetWindowManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

CustomWindowTitleBar::CustomWindowTitleBar(const QString& title, bool showMaximize, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("CustomWindowTitleBar"));
    setFixedHeight(kHeight);
    setAttribute(Qt::WA_StyledBackground, false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 0, 0);
    layout->setSpacing(0);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(18, 18);
    // The icon and the title let the mouse through, so a press on them reaches the bar and drags
    // the window.
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_icon);
    layout->addSpacing(8);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("titleBarTitle"));
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_title);
    layout->addStretch(1);

    m_tray = captionButton(QStringLiteral("vertical_align_bottom"), QStringLiteral("trayButton"), false);
    m_tray->setToolTip(QStringLiteral("Minimize to System Tray"));
    layout->addWidget(m_tray);
    m_minimize = captionButton(QStringLiteral("remove"), QStringLiteral("minimizeButton"), false);
    layout->addWidget(m_minimize);
    // Without this button m_maximize stays null, which applyTheme() has to skip.
    if (showMaximize) {
        m_maximize = captionButton(QStringLiteral("crop_square"), QStringLiteral("maximizeButton"), false);
        layout->addWidget(m_maximize);
        connect(m_maximize, &QToolButton::clicked, this, &CustomWindowTitleBar::toggleMaximize);
    }
    m_close = captionButton(QStringLiteral("close"), QStringLiteral("closeButton"), true);
    layout->addWidget(m_close);

    connect(m_tray, &QToolButton::clicked, this, &CustomWindowTitleBar::hideToTray);
    // The manager is looked up at the click, not here: the bar may not be in its final window yet,
    // and setWindowManager() can only be called after construction.
    connect(m_minimize, &QToolButton::clicked, this, [this] { manager().minimize(); });
    connect(m_close, &QToolButton::clicked, this, [this] { manager().close(); });
    themedstyle::follow(this, [this](const ThemeColors&) { applyTheme(); });
}

// Defined here because destroying m_ownManager needs the complete WindowManager type, which the
// header only declares.
CustomWindowTitleBar::~CustomWindowTitleBar() = default;

QString CustomWindowTitleBar::title() const {
    return m_title->text();
}

QToolButton* CustomWindowTitleBar::captionButton(const QString& glyph, const QString& objectName,
                                                 bool isClose) {
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    // Kept as properties so that applyTheme() can draw the icon again in new colours without a
    // separate table of buttons.
    button->setProperty("glyph", glyph);
    button->setProperty("closeButton", isClose);
    button->setFixedSize(46, kHeight);
    button->setIconSize(QSize(glyph == QLatin1String("vertical_align_bottom") ? 15 : 14, 14));
    // Clicking a caption button leaves the keyboard focus where it was in the window.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void CustomWindowTitleBar::applyTheme() {
    const ThemeColors& c = AppTheme::current();
    m_icon->setPixmap(AppIcons::appPixmap(18, devicePixelRatioF()));
    m_title->setStyleSheet(
        QStringLiteral("font-size: 13px; font-weight: 600; color: %1; background: transparent;")
            .arg(c.titleText.name()));
    // Translucent white lightens a dark bar and translucent black darkens a light one; the pressed
    // shade is the stronger of the two.
    const QString hover =
        c.dark ? QStringLiteral("rgba(255,255,255,0.08)") : QStringLiteral("rgba(0,0,0,0.06)");
    const QString pressed =
        c.dark ? QStringLiteral("rgba(255,255,255,0.14)") : QStringLiteral("rgba(0,0,0,0.10)");
    for (QToolButton* button : {m_tray, m_minimize, m_maximize, m_close}) {
        if (!button)
            continue;
        const bool isClose = button->property("closeButton").toBool();
        const QString glyph = button->property("glyph").toString();
        const ThemedColour color = button == m_tray ? &ThemeColors::titleIcon : &ThemeColors::titleText;
        // The close glyph turns white on the red hover ground, as desktop captions do.
        button->setIcon(isClose ? AppIcons::icon(glyph, color, ThemedColour::fixed(Qt::white))
                                : AppIcons::icon(glyph, color));
        button->setStyleSheet(
            QStringLiteral(
                "QToolButton { border: none; border-radius: 0; background: transparent; padding: 0; }"
                "QToolButton:hover { background: %1; }"
                "QToolButton:pressed { background: %2; }")
                .arg(isClose ? QStringLiteral("#C42B1C") : hover,
                     isClose ? QStringLiteral("#B22A1C") : pressed));
    }
    update();
}

void CustomWindowTitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::current().appBar);
}

// Picks the manager in order: the one set explicitly, then the process's current one, then one
// made for this bar's window.
WindowManager& CustomWindowTitleBar::manager() {
    if (m_manager)
        return *m_manager;
    if (WindowManager* main = WindowManager::current()) {
        // A current manager known to serve another window is passed over, or a second window's
        // close button would close the first. One of any other type cannot be asked for its window
        // here and is taken as it is.
        auto* own = dynamic_cast<WidgetWindowManager*>(main);
        if (!own || own->window() == window())
            return *main;
    }
    // Made on first use, when window() gives the real top-level window; in the constructor it
    // could still be the bar itself. It stays bound to that window afterwards.
    if (!m_ownManager)
        m_ownManager = std::make_unique<WidgetWindowManager>(window());
    return *m_ownManager;
}

void CustomWindowTitleBar::toggleMaximize() {
    WindowManager& wm = manager();
    if (wm.isMaximized())
        wm.unmaximize();
    else
        wm.maximize();
}

void CustomWindowTitleBar::hideToTray() {
    if (m_hideToTray)
        m_hideToTray();
    else
        manager().minimize();
}

void CustomWindowTitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // True means the platform carries the move from here on; false hands it to mouseMoveEvent().
    m_manualDrag = !manager().startDragging();
    if (m_manualDrag)
        m_dragOffset = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
    event->accept();
}

void CustomWindowTitleBar::mouseMoveEvent(QMouseEvent* event) {
    // A maximised window stays where it is, and moves without the left button held are ignored.
    if (m_manualDrag && (event->buttons() & Qt::LeftButton) && !manager().isMaximized())
        window()->move(event->globalPosition().toPoint() - m_dragOffset);
    event->accept();
}

void CustomWindowTitleBar::mouseReleaseEvent(QMouseEvent* event) {
    m_manualDrag = false;
    event->accept();
}

// Qt sends this in place of the second press, so a double click toggles the window without
// starting another drag.
void CustomWindowTitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        toggleMaximize();
    event->accept();
}
