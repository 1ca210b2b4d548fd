#pragma once

#include <QPixmap>
#include <QWidget>
#include <chrono>
#include <functional>

class QVariantAnimation;

// Cross-fades a window from its look before a theme change to the one after it: a snapshot of the
// old look lies over the window and fades out while the new palette and style sheet are already in
// place underneath. The snapshot lets every click and key through, so input is never held up.
class ThemeTransition final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThemeTransition)

public:
    static constexpr std::chrono::milliseconds kDuration{200};

    // Snapshots every visible window, runs `change`, then fades the snapshots out. A change during a
    // fade starts from what is on screen at that moment, so the look never jumps.
    static void run(const std::function<void()>& change);

    // The fades running over `window` (at most one); for tests.
    static QList<ThemeTransition*> runningOver(const QWidget* window);
    static void setDuration(std::chrono::milliseconds duration); // tests shorten or switch it off
    static std::chrono::milliseconds duration();

    qreal opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ThemeTransition(QWidget* window, QPixmap snapshot);
    void start(std::chrono::milliseconds duration);
    void finish();

    QPixmap m_snapshot;
    qreal m_opacity = 1.0;
    QVariantAnimation* m_animation = nullptr;
};
