/*
 * Follows one read and shows a framed notice with a Retry button while that read is in its failed
 * phase. The read's changed signal calls render, which sets the text and the visibility; the
 * constructor calls it once too, for a read that failed earlier. Retry only emits a signal, so the
 * notice's user must start the new read, and the notice hides when a change takes the read out of
 * the failed phase.
 */
#include "features/library/presentation/FigureReadNotice.h"

#include "core/network/ReadState.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/StatusTone.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/DialogChrome.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

FigureReadNotice::FigureReadNotice(const ReadStatus* read, QWidget* parent)
    : QFrame(parent)
    , m_read(read)
    , m_text(new QLabel)
    , m_retry(new QPushButton(QStringLiteral("Retry"))) {
    // Figures that could not be read wait on a retry: the pending tone, whose ink reads on its ground,
    // colours the frame, the icon and the Retry button alike.
    setObjectName(QStringLiteral("figureReadNotice"));
    // The id selector keeps the border and ground off the child widgets, and it works only while
    // it matches the object name set above.
    themedstyle::set(this, [](const ThemeColors& theme) {
        const StatusTone tone = statusTone(StatusMeaning::Pending, theme);
        return QStringLiteral("#figureReadNotice { background: %1; border: 1px solid %2; "
                              "border-radius: 8px; }")
            .arg(AppTheme::css(tone.ground), AppTheme::css(tone.ink));
    });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 8, 6);
    row->setSpacing(10);
    row->addWidget(dialogchrome::iconLabel(QStringLiteral("cloud_off"),
                                           ThemedColour::statusInk(StatusMeaning::Pending), 20, this),
                   0, Qt::AlignTop);
    // The text ends in a failure reason, which a QLabel would by default show as rich text if it
    // looked like HTML.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    row->addWidget(m_text, 1);
    m_retry->setProperty("variant", QStringLiteral("text"));
    themedstyle::set(m_retry, [](const ThemeColors& theme) {
        return QStringLiteral("QPushButton { color: %1; }")
            .arg(AppTheme::css(statusTone(StatusMeaning::Pending, theme).ink));
    });
    m_retry->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_retry, 0, Qt::AlignVCenter);
    connect(m_retry, &QPushButton::clicked, this, &FigureReadNotice::retryRequested);
    connect(m_read, &ReadStatus::changed, this, &FigureReadNotice::render);
    render();
}

QString FigureReadNotice::text() const {
    // isHidden tells whether the notice itself was hidden, so the text is given even while its
    // parent window is not yet shown.
    return isHidden() ? QString() : m_text->text();
}

void FigureReadNotice::render() {
    const bool failed = m_read && m_read->phase() == ReadStatus::Phase::Failed;
    if (failed)
        m_text->setText(QStringLiteral("Unavailable: the figures could not be read. ") +
                        m_read->failureReason());
    setVisible(failed);
}
