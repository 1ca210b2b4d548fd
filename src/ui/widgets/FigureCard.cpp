/*
 * Builds a card from a badge and a column of text lines, then updates those lines in place. The
 * labels themselves hold the card's state, and the getters read it back from them. showRead()
 * turns the state of a read into a figure and a reason through the same setters a page can call
 * directly. The Retry button is created by the first setRetry(), and from then on its visibility
 * follows the reason text.
 */
#include "ui/widgets/FigureCard.h"

#include "core/network/ReadState.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/FigureValue.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* figureLine(QWidget* parent, int px, int weight, ThemeRole colour) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Wraps within the card's width rather than widening it or being cut.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The colour is looked up in the theme passed in, not fixed when the label is made, so the
    // same function serves whichever theme it is given.
    themedstyle::set(label, [px, weight, colour](const ThemeColors& theme) {
        return QStringLiteral("font-size: %1px; font-weight: %2; color: %3;")
            .arg(px)
            .arg(weight)
            .arg(AppTheme::css(theme.*colour));
    });
    return label;
}

} // namespace

const QString FigureCard::kCouldNotBeRead = QStringLiteral("Unavailable: the report could not be read");

FigureCard::FigureCard(const QString& title, const QString& icon, const ThemedColour& accent,
                       const Look& look, QWidget* parent)
    : QFrame(parent) {
    setProperty("card", true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(look.padding, look.padding, look.padding, look.padding);
    row->setSpacing(12);

    QLabel* badge = dialogchrome::iconLabel(icon, accent, look.glyph, this);
    badge->setFixedSize(look.badge, look.badge);
    badge->setAlignment(Qt::AlignCenter);
    // A radius of half the badge's side makes the square a circle: a side of 44 gives 22.
    themedstyle::set(badge, [accent, radius = look.badge / 2](const ThemeColors& theme) {
        return QStringLiteral("background: %1; border-radius: %2px;")
            .arg(AppTheme::tint(accent.in(theme)))
            .arg(radius);
    });

    auto* texts = m_texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = figureLine(this, look.titlePx, 500, &ThemeColors::textMuted);
    m_title->setText(title);
    m_value = new FigureValue(this);
    m_value->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 700;").arg(look.valuePx));
    m_caption = figureLine(this, look.captionPx, 400, &ThemeColors::textMuted);
    m_caption->hide();
    m_reason = figureLine(this, look.captionPx, 500, &ThemeColors::error);
    m_reason->hide();
    for (QWidget* text : {static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_value),
                          static_cast<QWidget*>(m_caption), static_cast<QWidget*>(m_reason)})
        texts->addWidget(text);
    // Takes the spare height of a card taller than its lines, so the lines stay together at the
    // top.
    texts->addStretch();

    if (look.badgeLeading)
        row->addWidget(badge, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    if (!look.badgeLeading)
        row->addWidget(badge, 0, Qt::AlignVCenter);
}

void FigureCard::setFigure(const std::optional<QString>& figure) {
    m_value->setFigure(figure);
}

void FigureCard::setCaption(const QString& caption) {
    m_caption->setText(caption);
    m_caption->setVisible(!caption.isEmpty());
}

// The button exists only after setRetry(), so a reason set earlier shows without one.
void FigureCard::setUnavailableReason(const QString& reason) {
    m_reason->setText(reason);
    m_reason->setVisible(!reason.isEmpty());
    if (m_retryButton)
        m_retryButton->setVisible(!reason.isEmpty());
}

void FigureCard::setRetry(std::function<void()> retry) {
    m_retry = std::move(retry);
    if (!m_retryButton) {
        m_retryButton = new QPushButton(tr("Retry"), this);
        m_retryButton->setObjectName(QStringLiteral("figureRetry"));
        m_retryButton->setProperty("variant", QStringLiteral("text"));
        m_retryButton->setCursor(Qt::PointingHandCursor);
        // The handler reads m_retry at the click, so a later setRetry() swaps the action without a
        // second connection. An empty function leaves the button in place, but a click does
        // nothing.
        connect(m_retryButton, &QPushButton::clicked, this, [this] {
            if (m_retry)
                m_retry();
        });
        // The place is found from the reason's index, which puts the button above the closing
        // stretch.
        m_texts->insertWidget(m_texts->indexOf(m_reason) + 1, m_retryButton, 0, Qt::AlignLeft);
    }
    // Decided from the text, not from isVisible(), which is false for every child while the card
    // itself is not shown. A Retry given after the reason therefore still appears.
    m_retryButton->setVisible(!m_reason->text().isEmpty());
}

void FigureCard::showRead(const ReadStatus& read, const std::optional<QString>& figure) {
    // A figure passed with a read that is not known is dropped, so callers need not check first.
    setFigure(read.isKnown() ? figure : std::nullopt);
    // The empty text clears the reason of an earlier failure. A read that is neither known nor
    // failed shows the dash alone, with no reason and no Retry.
    setUnavailableReason(read.phase() == ReadStatus::Phase::Failed ? kCouldNotBeRead : QString());
}

QString FigureCard::title() const {
    return m_title->text();
}

std::optional<QString> FigureCard::figure() const {
    return m_value->figure();
}

QString FigureCard::caption() const {
    return m_caption->text();
}

QString FigureCard::unavailableReason() const {
    return m_reason->text();
}
