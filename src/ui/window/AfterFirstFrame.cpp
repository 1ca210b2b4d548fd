/*
 * Runs a piece of work once after a window's first paint: a watcher owned by the window filters
 * its events, queues the work at that paint and deletes itself.
 */
#include "ui/window/AfterFirstFrame.h"

#include <QEvent>
#include <QTimer>

namespace {

class FirstPaintWatcher final : public QObject {
public:
    FirstPaintWatcher(QWidget* window, std::function<void()> work)
        : QObject(window)
        , m_work(std::move(work)) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // Removed at once: deleteLater() leaves the watcher alive for now, and another paint
            // would queue the moved-from work.
            watched->removeEventFilter(this);
            // Queued, so the frame this paint belongs to is finished and on screen first.
            QTimer::singleShot(0, watched, std::move(m_work));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_work;
};

} // namespace

void runAfterFirstFrame(QWidget* window, std::function<void()> work) {
    new FirstPaintWatcher(window, std::move(work));
}
