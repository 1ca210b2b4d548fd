/*
 * Shows one message at a time at the bottom of a window and takes it down when its time is up.
 * show() dismisses the bar already there, builds a new one as a direct child of the window, places
 * it and starts the timer that calls dismiss(). The parent link carries the state: current() finds
 * a bar through it, place() measures from it, and dismiss() cuts it before the bar is deleted.
 */
#include "ui/widgets/SnackBar.h"

#include "ui/theme/AppIcons.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

SnackBar* SnackBar::current(QWidget* anchor) {
    if (!anchor)
        return nullptr;
    const auto bars = anchor->window()->findChildren<SnackBar*>(QString(), Qt::FindDirectChildrenOnly);
    return bars.isEmpty() ? nullptr : bars.last();
}

SnackBar* SnackBar::show(QWidget* anchor, const QString& message, Kind kind,
                         std::chrono::milliseconds duration, const QString& iconName) {
    if (!anchor)
        return nullptr;
    QWidget* window = anchor->window();
    if (SnackBar* old = current(anchor))
        old->dismiss();
    auto* bar = new SnackBar(window, message, kind, iconName);
    bar->place();
    // Qualified because this class's static show() hides the inherited one.
    bar->QFrame::show();
    bar->raise();
    // With the bar as its context, the timer does nothing if the bar is deleted first.
    QTimer::singleShot(duration, bar, &SnackBar::dismiss);
    return bar;
}

QRect SnackBar::coveredArea() const {
    // The drop shadow reaches past the bar's own rectangle.
    const QRect own = rect();
    const QRect drawn = graphicsEffect() ? graphicsEffect()->boundingRectFor(own).toAlignedRect() : own;
    return drawn.translated(pos());
}

void SnackBar::dismiss() {
    QWidget* window = parentWidget();
    // A bar already dismissed has no parent, so a second call ends here.
    if (!window)
        return;
    // Hiding repaints only the bar's rectangle; the shadow's outline would stay on screen until
    // something else repainted it.
    const QRect covered = coveredArea();
    hide();
    window->update(covered);
    // Detached at once, so current() no longer finds it. The deletion waits for the event loop,
    // which lets dismiss() be called from the bar's own handlers.
    setParent(nullptr);
    deleteLater();
}

SnackBar::SnackBar(QWidget* window, const QString& message, Kind kind, const QString& iconName)
    : QFrame(window)
    , m_message(message)
    , m_kind(kind) {
    setObjectName(QStringLiteral("SnackBar"));
    // Every ground is deep enough for the white text to read at 4.5:1 or better.
    m_ground = QColor::fromRgba(0xFF262626);
    if (kind == Kind::Success)
        m_ground = QColor::fromRgba(0xFF198038);
    else if (kind == Kind::Error)
        m_ground = QColor::fromRgba(0xFFDA1E28);
    else if (kind == Kind::Warning)
        m_ground = QColor::fromRgba(0xFFBA4E00);
    else if (kind == Kind::Reversal)
        m_ground = QColor::fromRgba(0xFFA63C00);
    setStyleSheet(
        QStringLiteral("#SnackBar QLabel { color: white; font-weight: 500; background: transparent; }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 18, 12);
    layout->setSpacing(10);
    // A name passed in wins over the icon of the kind.
    const QString glyph = !iconName.isEmpty()      ? iconName
                          : kind == Kind::Success  ? QStringLiteral("check_circle")
                          : kind == Kind::Error    ? QStringLiteral("error")
                          : kind == Kind::Warning  ? QStringLiteral("warning")
                          : kind == Kind::Reversal ? QStringLiteral("undo")
                                                   : QStringLiteral("info");
    auto* icon = new QLabel(this);
    icon->setPixmap(AppIcons::pixmap(glyph, Qt::white, 18, AppIcons::Style::Filled, devicePixelRatioF()));
    layout->addWidget(icon);
    auto* text = new QLabel(message, this);
    // Markup in a message is shown as typed, not interpreted.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 90));
    setGraphicsEffect(shadow);
    window->installEventFilter(this);
}

void SnackBar::place() {
    QWidget* window = parentWidget();
    const int width = qMin(560, window->width() - 48);
    // The width is fixed first, so that adjustSize() finds the height of the text wrapped at it. A
    // 1000 px window gives 560 at x 220; a 400 px one gives 352 at x 24.
    setFixedWidth(width);
    adjustSize();
    move((window->width() - width) / 2, window->height() - height() - 24);
}

void SnackBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath ground;
    ground.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(ground, m_ground);
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event) {
    // After dismiss() the parent is null and no longer matches the window, so a resize does not
    // place a bar on its way out.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}
