#pragma once

#include <QLabel>
#include <optional>

// The text of a figure: the figure whole, or a dash where the client does not know it (a report
// that could not be read, a count the server left out). Never a zero in place of an unknown.
// A figure wider than its room first takes smaller type, then breaks between its words ("PKR"
// over the amount); a number is never cut. Its font and colour come from the page, as a label's.
class FigureValue final : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FigureValue)

public:
    explicit FigureValue(QWidget* parent = nullptr);

    // std::nullopt (or an empty text) shows the dash.
    void setFigure(const std::optional<QString>& figure);
    // None while the dash is shown.
    std::optional<QString> figure() const;

    // The font the figure is drawn with at the label's width: its own, or smaller where the figure
    // would not fit whole on one line.
    QFont shownFont() const;
    // The least width, margins included, at which the figure still shows on one line (in its
    // smallest type): a row of cards narrower than that would break it between its words.
    int oneLineWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont fontFor(int width) const;
    bool fitsOnOneLine(const QFont& font, int width) const;
    int flagsFor(const QFont& font, int width) const;
    int longestWord(const QFont& font) const;
    QFont smallestFont() const;
};
