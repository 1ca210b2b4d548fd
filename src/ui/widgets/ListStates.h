#pragma once

#include "ui/theme/ThemedStyle.h"

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

// What a list page shows when a read failed and it has no rows: a red cloud-off icon, a title, the
// failure's text and a button that reads again. However little room the page leaves it, none of
// them is drawn over another: the icon gives way first, then the state scrolls.
class RetryState final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RetryState)

public:
    RetryState(const QString& title, const QString& buttonText, QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const;
    QString title() const;
    QPushButton* retryButton() const { return m_retry; }
    bool isIconShown() const;

signals:
    void retryRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitIcon();

    QWidget* m_content = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_retry = nullptr;
};

// A list without rows: a large grey icon, a title, a message and, given an action text, one tonal
// action button.
class ActionEmptyState final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActionEmptyState)

public:
    ActionEmptyState(const QString& glyph, const QString& title, const QString& message,
                     const QString& actionText = {}, QWidget* parent = nullptr);

    QString title() const;
    // An empty title hides the line.
    void setTitle(const QString& title);
    QString message() const;
    // An empty message hides the line.
    void setMessage(const QString& message);
    // Null without an action text.
    QPushButton* actionButton() const { return m_action; }
    // Shows `glyph` in `color` in place of the grey icon, for a state that is good news.
    void setGlyph(const QString& glyph, const ThemedColour& color);

signals:
    void actionRequested();

private:
    QLabel* m_glyph = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_action = nullptr;
};
