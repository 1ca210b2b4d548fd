#pragma once

#include <QFrame>
#include <QPointer>

class QLabel;
class QPushButton;
class ReadStatus;

// The one line that says why the desk's figures are dashes: shown while their read failed, with
// the failure's reason and Retry; hidden otherwise.
class FigureReadNotice final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FigureReadNotice)
public:
    explicit FigureReadNotice(const ReadStatus* read, QWidget* parent = nullptr);

    // The notice as shown; empty while hidden.
    QString text() const;
    QPushButton* retryButton() const { return m_retry; }

signals:
    void retryRequested();

private:
    void render();

    QPointer<const ReadStatus> m_read;
    QLabel* m_text;
    QPushButton* m_retry;
};
