#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

// What a list page shows when a read failed and it has no rows: a red cloud-off icon, a title, the
// failure's text and a button that reads again.
class RetryState final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RetryState)

public:
    RetryState(const QString& title, const QString& buttonText, QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const;
    QString title() const;
    QPushButton* retryButton() const { return m_retry; }

signals:
    void retryRequested();

private:
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_retry = nullptr;
};

// A list without rows: a large grey icon, a title, a message and one tonal action button.
class ActionEmptyState final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActionEmptyState)

public:
    ActionEmptyState(const QString& glyph, const QString& title, const QString& message,
                     const QString& actionText, QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);
    // An empty message hides the line.
    void setMessage(const QString& message);
    QPushButton* actionButton() const { return m_action; }

signals:
    void actionRequested();

private:
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_action = nullptr;
};
