#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>
#include <chrono>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class ProgressRing;

// "Test Connection" with its result beside it: a spinner on the button while the test runs, then a
// green or red box with the outcome. The owner says which address to test.
class ConnectionTestRow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConnectionTestRow)

public:
    explicit ConnectionTestRow(QWidget* parent = nullptr);

    bool isTesting() const { return m_isTesting; }
    std::optional<QString> message() const { return m_message; }
    std::optional<bool> success() const { return m_success; }
    QPushButton* button() const { return m_button; }
    QFrame* resultBox() const { return m_resultBox; }

    // Tests `address`; a second call while one runs does nothing.
    QCoro::Task<> run(QString address, std::chrono::milliseconds timeout);
    // Forgets the last result.
    void clear();

signals:
    void testRequested();

private:
    void refresh();

    bool m_isTesting = false;
    std::optional<QString> m_message;
    std::optional<bool> m_success;
    QPushButton* m_button = nullptr;
    ProgressRing* m_ring = nullptr;
    QFrame* m_resultBox = nullptr;
    QLabel* m_resultIcon = nullptr;
    QLabel* m_resultText = nullptr;
};
