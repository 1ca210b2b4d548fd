#pragma once

#include <QStackedWidget>

class ProgressRing;
class QLabel;

// The body of a desk list: a progress ring while the list loads, a grey note when it is empty,
// else the list itself.
class ListBody final : public QStackedWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListBody)
public:
    // `emptyIcon` may be empty: the note is then text only.
    ListBody(QWidget* content, const QString& emptyIcon, QWidget* parent = nullptr);

    void showState(bool loading, bool empty, const QString& emptyText);
    bool isShowingRing() const;
    bool isShowingContent() const;
    // The note's text while the empty note is shown, else empty.
    QString emptyText() const;

private:
    ProgressRing* m_ring;
    QWidget* m_emptyPage;
    QLabel* m_emptyText;
    QWidget* m_content;
};
