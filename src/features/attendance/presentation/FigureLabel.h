#pragma once

#include <QLabel>

// A text on the register's figure cards that changes as lines are marked. It keeps one fixed size,
// wide enough for the widest text it was told to expect, so a new count repaints only this label:
// the page is not laid out again and the cards beside it stay where they are.
class FigureLabel final : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FigureLabel)

public:
    explicit FigureLabel(QWidget* parent = nullptr);

    // Shows `text`; a text wider than expected widens the label.
    void setFigure(const QString& text);
    // Sizes the label for `widest` (or for the text shown, when that is wider).
    void expectWidest(const QString& widest);

protected:
    void changeEvent(QEvent* event) override;

private:
    void fitSize();

    QString m_widest;
};
