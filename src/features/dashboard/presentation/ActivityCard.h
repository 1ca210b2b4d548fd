#pragma once

#include <QFrame>

class QPushButton;
class QVBoxLayout;

// One activity card of the platform view: a title with a link at its right, then a body.
class ActivityCard final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActivityCard)

public:
    ActivityCard(const QString& title, const QString& linkLabel, QWidget* parent = nullptr);

    QVBoxLayout* body() const { return m_body; }
    QPushButton* link() const { return m_link; }

private:
    QVBoxLayout* m_body = nullptr;
    QPushButton* m_link = nullptr;
};
