/*
 * Shows one message in a strip of fixed height, shortened to two lines, with the full text as a
 * tooltip when something was cut. The full message is kept apart from the label's text, because
 * setMessage and every resize break it anew for the current width through showText. Without a
 * message the banner is hidden.
 */
#include "features/library/presentation/StatusBanner.h"

#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemedStyle.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextLayout>
#include <QToolButton>
#include <algorithm>

namespace {
constexpr int kShownLines = 2;
constexpr int kIconSize = 20;

// `text` broken into lines of `width`, at most `maxLines`; the last line ends in an ellipsis when
// text remains.
QString fitToLines(const QString& text, const QFont& font, int width, int maxLines) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    int next = 0;
    // Lays out all lines but the last; what remains goes into the last one, cut to the width. With
    // a limit of 2, one line is wrapped here, and a text that fits into it leaves no rest and
    // gives a single line.
    while (lines.size() < maxLines - 1) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
        next = line.textStart() + line.textLength();
    }
    layout.endLayout();
    const QString rest = text.mid(next).trimmed();
    if (!rest.isEmpty())
        lines << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
    return lines.join(QLatin1Char('\n'));
}
} // namespace

StatusBanner::StatusBanner(QWidget* parent)
    : QFrame(parent)
    , m_text(new QLabel)
    , m_close(new QToolButton) {
    setObjectName(QStringLiteral("statusBanner"));
    themedstyle::set(this, [](const ThemeColors& theme) {
        return QStringLiteral("QFrame#statusBanner { background: %1; border-radius: 8px; }")
            .arg(AppTheme::tint(theme.primary));
    });
    auto* layout = new QHBoxLayout(this);
    auto* icon = new QLabel;
    AppIcons::show(icon, QStringLiteral("info"), &ThemeColors::primary, kIconSize);
    layout->addWidget(icon);
    // Markup in a message is shown as typed, not rendered.
    m_text->setTextFormat(Qt::PlainText);
    // Ignoring the label's size hint keeps a long message from widening the window; the label
    // takes the width that is left.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(m_text, 1);
    m_close->setIcon(AppIcons::icon(QStringLiteral("close"), &ThemeColors::textMuted));
    m_close->setAutoRaise(true);
    layout->addWidget(m_close);
    connect(m_close, &QToolButton::clicked, this, [this] { setMessage(std::nullopt); });

    const QMargins margins = layout->contentsMargins();
    // The height is reserved for two lines even when one is shown, so it does not vary with the
    // message. With a line spacing of 16, a close button 24 high and margins of 9, it is 9 + 9 +
    // 32 = 50.
    setFixedHeight(margins.top() + margins.bottom() +
                   std::max({kIconSize, m_close->sizeHint().height(),
                             kShownLines * m_text->fontMetrics().lineSpacing()}));
    hide();
}

void StatusBanner::setMessage(std::optional<QString> message) {
    // Closing stores none, so the same text can be shown again afterwards. An empty string is
    // still a message and shows an empty banner.
    if (message == m_message)
        return;
    m_message = std::move(message);
    showText();
    setVisible(m_message.has_value());
}

QString StatusBanner::shownText() const {
    return m_text->text();
}

void StatusBanner::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    showText();
}

void StatusBanner::showText() {
    const QString full = m_message.value_or(QString());
    // The floor of 40 keeps the line breaking workable when the label is squeezed to almost
    // nothing.
    const QString shown = fitToLines(full, m_text->font(), qMax(m_text->width(), 40), kShownLines);
    // A new text lays the label out again: only a text that differs is set.
    if (shown != m_text->text())
        m_text->setText(shown);
    // The ellipsis at the end is the sign that text was cut. Otherwise the tooltip is emptied, so
    // one from an earlier message or a narrower width does not linger.
    const QString tip = shown.endsWith(QChar(0x2026)) ? full : QString();
    if (tip != m_text->toolTip())
        m_text->setToolTip(tip);
}
