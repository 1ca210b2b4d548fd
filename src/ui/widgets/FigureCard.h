#pragma once

#include "ui/theme/ThemedStyle.h"

#include <QColor>
#include <QFrame>
#include <functional>
#include <optional>

class FigureValue;
class ReadStatus;
class QLabel;
class QPushButton;
class QVBoxLayout;

// A card holding one figure: a round badge with an icon in the card's accent, a title, the figure
// (a dash while unknown, never cut, see FigureValue), a caption and, when the figure could not be
// read, a red line saying so, with a Retry under it where the page gives one. Pages that show report
// figures build their cards from it.
class FigureCard final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FigureCard)

public:
    // The reason a card gives when its report could not be read.
    static const QString kCouldNotBeRead;

    // How a page draws its cards: where the badge stands and the sizes of its texts, in pixels.
    struct Look {
        bool badgeLeading = true;
        int badge = 44;
        int glyph = 22;
        int padding = 14;
        int titlePx = 12;
        int valuePx = 15;
        int captionPx = 11;
    };

    FigureCard(const QString& title, const QString& icon, const ThemedColour& accent, const Look& look,
               QWidget* parent = nullptr);

    // std::nullopt shows the figure as unknown.
    void setFigure(const std::optional<QString>& figure);
    // An empty caption hides its line.
    void setCaption(const QString& caption);
    // Why the figure is not that of a fresh read; empty when it is.
    void setUnavailableReason(const QString& reason);
    // What Retry does. The button has a line of its own under the reason, so the reason keeps the
    // card's whole width, and shows while there is a reason.
    void setRetry(std::function<void()> retry);
    // None until a Retry is given.
    QPushButton* retryButton() const { return m_retryButton; }
    // The figure as `read` allows it: `figure` (drawn from the read's value) while the read is known,
    // the dash otherwise, with the read's failure as the reason while it failed.
    void showRead(const ReadStatus& read, const std::optional<QString>& figure);

    // The card shows a figure, not the dash of an unknown one.
    bool isKnown() const { return figure().has_value(); }

    QString title() const;
    std::optional<QString> figure() const;
    QString caption() const;
    QString unavailableReason() const;
    FigureValue* valueLabel() const { return m_value; }

private:
    QLabel* m_title = nullptr;
    FigureValue* m_value = nullptr;
    QLabel* m_caption = nullptr;
    QLabel* m_reason = nullptr;
    QVBoxLayout* m_texts = nullptr;
    QPushButton* m_retryButton = nullptr;
    std::function<void()> m_retry;
};
