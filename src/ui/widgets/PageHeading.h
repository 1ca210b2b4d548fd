#pragma once

#include <QWidget>

class FlowLayout;
class QBoxLayout;
class QLabel;

// The heading of a page: an optional icon, the title with optional badges beside it, an optional
// subtitle and notes under it, and the page's actions. The actions sit on the title's row while
// the row has room for the whole title and all of them; on a narrower page they move under the
// texts and wrap there, so the title is never cut.
class PageHeading final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageHeading)

public:
    explicit PageHeading(const QString& title, QWidget* parent = nullptr);

    // Placed before the texts (call once).
    void setIcon(QWidget* icon);
    // A muted line under the title that wraps (call once).
    QLabel* setSubtitle(const QString& text);
    // A small muted word above the title, naming the area the page belongs to (call once).
    void setOverline(const QString& text);
    void addBadge(QWidget* badge);
    // A line under the subtitle, such as a notice the page shows and hides.
    void addNote(QWidget* note);
    void addAction(QWidget* action);

    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    // Whether the actions sit under the texts.
    bool actionsBelow() const;

private:
    class Layout;

    QWidget* m_texts = nullptr;
    QBoxLayout* m_textsRow = nullptr;
    QBoxLayout* m_titleRow = nullptr;
    QBoxLayout* m_textColumn = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QWidget* m_actions = nullptr;
    FlowLayout* m_actionFlow = nullptr;
    Layout* m_layout = nullptr;
};
