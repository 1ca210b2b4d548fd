#pragma once

#include <QLabel>

// A one-line label that a tight row may narrow: it shows its text shortened with "…" to the width
// it is given instead of clipping it mid-letter. It asks for its whole text and gives way down to a
// letter and the ellipsis; its owner gives it a tooltip that carries the whole text.
class ElidingLabel final : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ElidingLabel)

public:
    explicit ElidingLabel(QWidget* parent = nullptr);

    // The text as drawn at the label's width.
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
