/*
 * Switches a push button between an idle and a busy form and holds its minimum width at the widest
 * text it has been told of. setBusy() swaps text, icon, spinner and enabled state together.
 * fitWidth() measures by putting each text on the button in turn, and runs again when the font or
 * style changes.
 */
#include "ui/widgets/BusyButton.h"

#include "ui/theme/AppIcons.h"
#include "ui/widgets/ProgressRing.h"

#include <QEvent>
#include <QHBoxLayout>

BusyButton::BusyButton(const QString& text, const QString& glyph, int ringDiameter, QWidget* parent)
    : QPushButton(text, parent)
    , m_glyph(glyph) {
    setProperty("variant", "filled");
    setCursor(Qt::PointingHandCursor);
    setIcon(AppIcons::icon(m_glyph, ThemedColour::fixed(Qt::white)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 0, 0);
    m_ring = new ProgressRing(ringDiameter, ThemedColour::fixed(Qt::white), this);
    m_ring->hide();
    row->addWidget(m_ring, 0, Qt::AlignLeft | Qt::AlignVCenter);
    row->addStretch(1);
}

void BusyButton::reserveTexts(const QStringList& texts) {
    m_reserved = texts;
    fitWidth();
}

void BusyButton::setBusy(bool busy, const QString& busyText) {
    // A repeated busy call would otherwise save the busy text as the idle one. It also means a new
    // busyText is ignored while already busy.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy) {
        m_idleText = text();
        setText(busyText);
    } else {
        setText(m_idleText);
    }
    setIcon(busy ? QIcon() : AppIcons::icon(m_glyph, ThemedColour::fixed(Qt::white)));
    m_ring->setVisible(busy);
    setEnabled(!busy);
}

void BusyButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    // A new font or style sheet measures the texts anew.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitWidth();
}

void BusyButton::fitWidth() {
    if (m_reserved.isEmpty())
        return;
    // Measured as the button lays out each text, with the icon it shows when idle.
    const QString shown = text();
    const QIcon shownIcon = icon();
    // A busy button has no icon, so measuring it as it stands would come out too narrow for the
    // idle form.
    setIcon(AppIcons::icon(m_glyph, ThemedColour::fixed(Qt::white)));
    int widest = 0;
    // The text now shown joins the list, so it counts without being reserved.
    for (const QString& candidate : m_reserved + QStringList{shown}) {
        setText(candidate);
        widest = qMax(widest, sizeHint().width());
    }
    setText(shown);
    setIcon(shownIcon);
    setMinimumWidth(widest);
}
