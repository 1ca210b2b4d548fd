#pragma once

#include "core/utils/RequestSequenceTracker.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class OverlayDialog;
class ReadStatus;

// Keeps a page's school data to the active school. On a switch, in this order: every tracked
// read is forgotten, so an answer asked for under the old school is dropped when it lands; the dialogs opened
// from the page close (dismissed, as Escape would), except one whose write is still out: it stays to show
// that write's outcome, and closes once the write has ended; the write controls are held disabled; `cleared`
// lets the page empty its rows and selections and work out again what the user's role allows;
// `reloadRequested` starts the new school's reads. The page calls settle() once the new school's first read
// has answered (rows or an error), before it shows that answer: each held control gets back its state from
// before the switch (or enabled, if the page enabled it meanwhile), and the page's own rendering of the
// answer then sets what it manages. A switch under way holds the controls from its check on
// (SchoolSwitchHold), and lets them go at its end when it brought no new school.
class SchoolScope final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SchoolScope)

public:
    explicit SchoolScope(QWidget* page);

    // A read of the page's school data: each switch forgets it (its value goes and an answer on its
    // way is dropped). The scope does not keep a read that is deleted before it.
    void track(ReadStatus* read);
    // Controls that write. While a switch is being settled they stay disabled whatever the page
    // sets.
    void holdWrites(const QList<QWidget*>& controls);

    // The school generation: read it before an await and check it after, for work that no read
    // state holds (a lookup, a write's follow-up).
    qint64 generation() const { return m_schools.current(); }
    bool isCurrent(qint64 generation) const { return m_schools.isLatest(generation); }

    // The new school's first read has answered: the held controls are the page's again.
    void settle();

public slots:
    // The active school changed: connect the page's watcher of the session here.
    void switchSchool();

signals:
    void cleared();
    void reloadRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A school switch holds writes from its check until the session holds its school.
    void holdForSwitch();
    void endSwitchHold();
    void holdControls();
    void hold(QWidget* control);
    void closeDialogs();
    void closeOnceIdle(const QObject* dialog);

    QWidget* m_page;

    QList<QPointer<ReadStatus>> m_reads;
    QList<QPointer<QWidget>> m_controls;
    QList<QPointer<OverlayDialog>> m_closeOnceIdle; // kept open by a write of the old school
    QHash<QWidget*, bool> m_wanted;                 // the state each held control gets back on settle()
    RequestSequenceTracker m_schools;               // one number for each school the page has shown
    bool m_switching = false;
    bool m_heldForSwitch = false;     // the controls were held by a switch under way, not by a reload
    qint64 m_generationAtHold = 0;    // unchanged at its end: the switch brought no new school
    bool m_settledDuringHold = false; // the page settled while a switch held writes: done at its end
};
