/*
 * Fades each eligible window from its old look to a new one by laying a picture of the old look
 * over it. A change goes through run(), which grabs the windows first, applies the change, then
 * gives each window a child overlay. The overlay's animation lowers its opacity and repaints it
 * until nothing of the picture is left. An overlay removes itself when the animation ends or as
 * soon as its window is resized. The duration is one value shared by all windows.
 */
#include "ui/theme/ThemeTransition.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace {

std::chrono::milliseconds g_duration = ThemeTransition::kDuration;

bool fadesOver(const QWidget* window) {
    // Menus, tool tips and other transient windows just take the new look.
    const Qt::WindowType type = window->windowType();
    return window->isVisible() && !window->isMinimized() && !window->size().isEmpty() &&
           (type == Qt::Window || type == Qt::Dialog);
}

} // namespace

ThemeTransition::ThemeTransition(QWidget* window, QPixmap snapshot)
    : QWidget(window)
    , m_snapshot(std::move(snapshot)) {
    setObjectName(QStringLiteral("ThemeTransition"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(window->rect());
    // The overlay is a child and gets no resize events of its window by itself, so it watches the
    // window for them.
    window->installEventFilter(this);
}

void ThemeTransition::run(const std::function<void()>& change) {
    QList<QWidget*> windows;
    // With a zero duration, or without a QApplication, the list stays empty: the change still
    // runs, only without a fade.
    if (g_duration.count() > 0 && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (fadesOver(window))
                windows.append(window);
        }
    }
    // The snapshot includes a fade still running, so a second change starts from what is shown now.
    QList<QPixmap> snapshots;
    snapshots.reserve(windows.size());
    for (QWidget* window : windows) {
        snapshots.append(window->grab());
        // Must follow the grab, since the old overlay is part of the picture. Deleting it here
        // also keeps a window from carrying two overlays.
        qDeleteAll(window->findChildren<ThemeTransition*>(QString(), Qt::FindDirectChildrenOnly));
    }
    change();
    for (qsizetype i = 0; i < windows.size(); ++i) {
        auto* fade = new ThemeTransition(windows.at(i), snapshots.at(i));
        fade->show();
        fade->raise();
        fade->start(g_duration);
    }
}

QList<ThemeTransition*> ThemeTransition::runningOver(const QWidget* window) {
    QList<ThemeTransition*> running;
    if (window) {
        for (ThemeTransition* fade :
             window->findChildren<ThemeTransition*>(QString(), Qt::FindDirectChildrenOnly)) {
            // A finished fade stays a child until the event loop deletes it; being hidden, it no
            // longer counts.
            if (!fade->isHidden())
                running.append(fade);
        }
    }
    return running;
}

void ThemeTransition::setDuration(std::chrono::milliseconds duration) {
    g_duration = duration;
}

std::chrono::milliseconds ThemeTransition::duration() {
    return g_duration;
}

void ThemeTransition::start(std::chrono::milliseconds duration) {
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(1.0);
    m_animation->setEndValue(0.0);
    m_animation->setDuration(int(duration.count()));
    // Slow at both ends: 50 ms into 200 ms the progress is 2 × 0.25² = 0.125, so the opacity is
    // 0.875.
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_opacity = value.toReal();
        update();
    });
    connect(m_animation, &QVariantAnimation::finished, this, &ThemeTransition::finish);
    m_animation->start();
}

void ThemeTransition::finish() {
    hide();
    // Deletion is deferred because this runs inside a signal of the overlay's own animation or
    // inside its event filter.
    deleteLater();
}

void ThemeTransition::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(rect(), m_snapshot);
}

bool ThemeTransition::eventFilter(QObject* watched, QEvent* event) {
    // A snapshot no longer fits a resized window; the new look is shown at once.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        finish();
    return QWidget::eventFilter(watched, event);
}
