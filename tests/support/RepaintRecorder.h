#pragma once

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

// Collects, in the coordinates of `root`, every area that `root` and the widgets inside it repaint
// while the recorder lives.
class RepaintRecorder final : public QObject {
public:
    explicit RepaintRecorder(QWidget* root)
        : m_root(root) {
        qApp->installEventFilter(this);
    }

    const QRegion& painted() const { return m_painted; }
    // The area of `widget`, in the coordinates of the root.
    QRegion areaOf(const QWidget* widget) const {
        return QRect(widget->mapTo(m_root, QPoint()), widget->size());
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(object);
        if (event->type() == QEvent::Paint && widget && (widget == m_root || m_root->isAncestorOf(widget)))
            m_painted +=
                static_cast<QPaintEvent*>(event)->region().translated(widget->mapTo(m_root, QPoint()));
        return false;
    }

private:
    QWidget* m_root;
    QRegion m_painted;
};
