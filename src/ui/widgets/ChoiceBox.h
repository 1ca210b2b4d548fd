#pragma once

#include <QComboBox>

// The combo box every page uses. It asks for the width of its longest choice, also for choices
// that arrive after it is shown, yet a tight row may narrow it: the current choice is then shortened
// with "…" and its tooltip carries it whole, instead of the text being clipped mid-letter.
class ChoiceBox final : public QComboBox {
    Q_OBJECT

public:
    explicit ChoiceBox(QWidget* parent = nullptr);

    // The text the box draws: its current choice, shortened with "…" when the box is too narrow.
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString fitted(const QStyleOptionComboBox& option) const;
};
