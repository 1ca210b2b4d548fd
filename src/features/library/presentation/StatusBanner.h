#pragma once

#include <QFrame>
#include <QString>
#include <optional>

class QLabel;
class QToolButton;

// The desk's one status line: an information icon, the latest message and a close button. Hidden
// while there is no message; its height is fixed, so a message of any length takes the same room.
// A message longer than two lines is cut with an ellipsis and shown whole in the tooltip.
class StatusBanner final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatusBanner)
public:
    explicit StatusBanner(QWidget* parent = nullptr);

    void setMessage(std::optional<QString> message);
    const std::optional<QString>& message() const { return m_message; }
    QToolButton* closeButton() const { return m_close; }
    QString shownText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showText();

    std::optional<QString> m_message;
    QLabel* m_text;
    QToolButton* m_close;
};
