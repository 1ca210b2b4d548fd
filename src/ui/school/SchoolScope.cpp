#include "ui/school/SchoolScope.h"

#include "core/network/ReadState.h"
#include "core/network/SchoolSwitchHold.h"
#include "core/network/WriteInFlight.h"
#include "ui/widgets/OverlayDialog.h"

#include <QEvent>
#include <utility>

SchoolScope::SchoolScope(QWidget* page)
    : QObject(page)
    , m_page(page) {
    setObjectName(QStringLiteral("schoolScope"));
    connect(&WriteInFlight::notifier(), &WriteEndNotifier::ended, this, &SchoolScope::closeOnceIdle);
    connect(&SchoolSwitchHold::notifier(), &SchoolSwitchNotifier::began, this, &SchoolScope::holdForSwitch);
    connect(&SchoolSwitchHold::notifier(), &SchoolSwitchNotifier::ended, this, &SchoolScope::endSwitchHold);
}

void SchoolScope::holdForSwitch() {
    m_heldForSwitch = !m_switching;
    m_generationAtHold = m_schools.current();
    holdControls();
}

void SchoolScope::endSwitchHold() {
    const bool heldHere = std::exchange(m_heldForSwitch, false);
    const bool settled = std::exchange(m_settledDuringHold, false);
    // A switch that failed or kept the school brings no reload whose answer would settle the controls.
    if (settled || (heldHere && m_schools.isLatest(m_generationAtHold)))
        settle();
}

void SchoolScope::holdControls() {
    if (m_switching)
        return;
    m_switching = true;
    for (const QPointer<QWidget>& control : std::as_const(m_controls)) {
        if (control)
            hold(control);
    }
}

void SchoolScope::track(ReadStatus* read) {
    m_reads.append(read);
}

void SchoolScope::holdWrites(const QList<QWidget*>& controls) {
    for (QWidget* control : controls) {
        m_controls.append(control);
        control->installEventFilter(this);
        if (m_switching)
            hold(control);
    }
}

void SchoolScope::switchSchool() {
    m_schools.next();
    m_reads.removeAll(nullptr);
    const QList<QPointer<ReadStatus>> reads = m_reads; // a page may drop a read as one forgets
    for (const QPointer<ReadStatus>& read : reads) {
        if (read)
            read->forget();
    }
    closeDialogs();
    holdControls();
    emit cleared();
    emit reloadRequested();
}

void SchoolScope::closeDialogs() {
    // Overlay dialogs sit on the window, so the ones to close are those opened for this page.
    const auto dialogs =
        m_page->window()->findChildren<OverlayDialog*>(QString(), Qt::FindDirectChildrenOnly);
    for (OverlayDialog* dialog : dialogs) {
        QWidget* anchor = dialog->anchor();
        if (dialog->isFinished() || !anchor || (anchor != m_page && !m_page->isAncestorOf(anchor)))
            continue;
        // Closed now, a sent write's receipt, verdict or error would never be shown.
        if (WriteInFlight::isOwnedBy(dialog)) {
            if (!m_closeOnceIdle.contains(dialog))
                m_closeOnceIdle.append(dialog);
            continue;
        }
        dialog->reject();
    }
}

void SchoolScope::closeOnceIdle(const QObject* dialog) {
    QPointer<OverlayDialog> idle;
    for (const QPointer<OverlayDialog>& kept : std::as_const(m_closeOnceIdle)) {
        if (kept == dialog)
            idle = kept;
    }
    m_closeOnceIdle.removeIf(
        [dialog](const QPointer<OverlayDialog>& kept) { return !kept || kept == dialog; });
    // Its outcome is shown; what it still holds is the old school's.
    if (idle && !idle->isFinished())
        idle->reject();
}

void SchoolScope::settle() {
    if (!m_switching)
        return;
    if (SchoolSwitchHold::active()) {
        m_settledDuringHold = true;
        return;
    }
    m_switching = false;
    for (const QPointer<QWidget>& control : std::as_const(m_controls)) {
        if (control)
            control->setEnabled(m_wanted.value(control, true));
    }
    m_wanted.clear();
}

void SchoolScope::hold(QWidget* control) {
    const bool wanted = !control->testAttribute(Qt::WA_ForceDisabled);
    control->setEnabled(false);
    m_wanted.insert(control, wanted);
}

bool SchoolScope::eventFilter(QObject* watched, QEvent* event) {
    if (m_switching && event->type() == QEvent::EnabledChange) {
        auto* control = static_cast<QWidget*>(watched);
        // An enable from the page is undone now and remembered for settle().
        if (control->isEnabled()) {
            control->setEnabled(false);
            m_wanted.insert(control, true);
        }
    }
    return QObject::eventFilter(watched, event);
}
