/*
 * Fits the bell schedule into the shared list tab by supplying its texts, its rows, its create
 * dialog and its delete request. Rows are rebuilt from the page's periods read and hold no state
 * of their own. Creating and deleting both go to the server, and the list changes through the
 * read.
 */
#include "features/academics/presentation/classes/PeriodListTab.h"

#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/presentation/ClassesPage.h"
#include "features/academics/presentation/classes/ClassesPalette.h"
#include "features/academics/presentation/classes/PeriodDialog.h"
#include "ui/theme/StatusTone.h"

namespace {
// The top byte is the alpha, here fully opaque.
const QColor kInstructionalBlue = QColor::fromRgba(0xFF0F62FE);
} // namespace

PeriodListTab::PeriodListTab(ClassesPage* page)
    : AcademicListTab(
          page,
          {QStringLiteral("Daily Bell Schedule & Periods"),
           QStringLiteral("Configure school day instructional periods, assemblies, and break intervals."),
           QStringLiteral("New Period"), QStringLiteral("schedule"), QStringLiteral("No periods defined yet"),
           QStringLiteral("Set up your school bell schedule to create timetables."),
           QStringLiteral("Delete period"), QStringLiteral("The periods could not be loaded")},
          {QStringLiteral("Delete Period"),
           QStringLiteral("Delete this period from the bell schedule? Timetable slots in it "
                          "lose their period."),
           QStringLiteral("Failed to delete period"), QStringLiteral("Period deleted.")},
          true) {
    setObjectName(QStringLiteral("PeriodListTab"));
    // Done here and not in the base constructor, where a virtual call would not yet reach this
    // class's buildRows.
    follow(page->reads().periods());
    refresh();
}

// Keeps the order of the read, and gives no rows while nothing is known. A break with sequence 3
// becomes "#3" in amber with the "Break / Assembly" badge; whether it is active affects only the
// pill.
QList<AcademicRowsModel::Row> PeriodListTab::buildRows() const {
    QList<AcademicRowsModel::Row> rows;
    for (const PeriodModel& period : page()->reads().periods()->valueOrEmpty()) {
        AcademicRowsModel::Row row;
        row.id = period.id;
        row.avatarText = QStringLiteral("#") + QString::number(period.sequence);
        row.color = period.isBreak ? classespalette::kAmber : kInstructionalBlue;
        row.title = period.name;
        row.badge = period.isBreak ? QStringLiteral("Break / Assembly") : QStringLiteral("Instructional");
        row.subtitle = QStringLiteral("Schedule: ") + period.timeRange();
        row.pill = period.isActive ? QStringLiteral("Active") : QStringLiteral("Inactive");
        row.pillColor = statusTone(period.isActive ? StatusMeaning::Success : StatusMeaning::Neutral).ink;
        rows.append(row);
    }
    return rows;
}

// Opening does not block, and no result comes back here: the dialog reports the outcome and
// reloads the page itself.
void PeriodListTab::openCreateDialog() {
    (new PeriodDialog(page()))->open();
}

// The id is taken by value so that it lives in the coroutine while the request runs. An exception
// from the request passes on to the awaiting caller.
QCoro::Task<bool> PeriodListTab::sendDelete(QString id) {
    auto deleting = page()->repository()->deletePeriod(id);
    co_return co_await deleting;
}
