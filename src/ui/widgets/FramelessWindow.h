#pragma once

#include <QWidget>

// The frameless main window: no system caption (the pages draw CustomWindowTitleBar), resizable
// from a thin edge, closing ends the application.
class FramelessWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FramelessWindow)

public:
    static constexpr int kResizeMargin = 5;
    static constexpr QSize kInitialSize{1280, 800};
    static constexpr QSize kMinimumSize{1024, 680};

    explicit FramelessWindow(QWidget* parent = nullptr);

    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    // The start-up options, in order: normal state, 1280×800 centred on the screen under the pointer
    // (or the primary screen), minimum size, transparent ground, taskbar button kept, title.
    void prepareForShow(const QString& title);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Qt::Edges edgesAt(const QPoint& pos) const;
    void updateMargins();

    void setEdgeCursor(Qt::Edges edges);

    QWidget* m_content = nullptr;
    bool m_overrideCursor = false;
};
