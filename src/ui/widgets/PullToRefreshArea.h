#pragma once

#include <QWidget>

class QScrollArea;
class ProgressRing;

// A vertical scrolling column that can be pulled past its top on a desktop: wheeling up or
// dragging down while already at the top asks for a refresh, and a spinner strip shows above the
// content until the owner says the refresh has ended. Works even when the content fits.
class PullToRefreshArea final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PullToRefreshArea)

public:
    // How far past the top a pull must go: wheel angle in eighths of a degree, drag in pixels.
    static constexpr int kWheelThreshold = 120;
    static constexpr int kDragThreshold = 64;

    explicit PullToRefreshArea(QWidget* parent = nullptr);

    // Takes ownership of the scrolled content.
    void setContent(QWidget* content);
    QScrollArea* scrollArea() const { return m_scroll; }

    void setRefreshing(bool refreshing);
    bool isRefreshing() const;

signals:
    void refreshRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool atTop() const;
    void pull();

    QScrollArea* m_scroll = nullptr;
    QWidget* m_strip = nullptr;
    int m_wheelPull = 0;
    int m_dragStartY = -1;
};
