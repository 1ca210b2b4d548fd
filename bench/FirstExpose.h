// Ends a start-up benchmark's child process at the first expose of a top-level window: prints its
// resident set and leaves without tearing anything down, which no start-up pays for.
#pragma once

#include <QEvent>
#include <QFile>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

class FirstExpose final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose) {
            const auto* window = qobject_cast<QWindow*>(watched);
            if (window && window->isExposed() && !window->transientParent()) {
                std::printf("rss_kb %ld\n", residentKilobytes());
                std::fflush(stdout);
                std::_Exit(0);
            }
        }
        return false;
    }

    // The resident set in kB, as /proc says.
    static long residentKilobytes() {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
        return -1;
    }
};
