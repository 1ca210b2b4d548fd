/*
 * Lists the academic terms, one row for each term of the page's terms read, in the order loaded.
 * The constructor gives the base tab its texts and the read to follow, and buildRows() turns the
 * read's present value into rows. Creating goes through TermDialog, and deleting through the
 * repository.
 */
#include "features/academics/presentation/classes/TermListTab.h"

#include "core/utils/DisplayText.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/presentation/ClassesPage.h"
#include "features/academics/presentation/classes/TermDialog.h"
#include "ui/theme/StatusTone.h"

namespace {
// A missing date and an empty one both read "TBD"; only a date with text is passed on for
// formatting.
QString dateOrTbd(const std::optional<QString>& date) {
    return date && !date->isEmpty() ? display::day(*date) : QStringLiteral("TBD");
}
} // namespace

TermListTab::TermListTab(ClassesPage* page)
    : AcademicListTab(
          page,
          {QStringLiteral("Academic Terms & Semesters"),
           QStringLiteral("Configure grading cycles, term sequences, and active operational terms."),
           QStringLiteral("New Academic Term"), QStringLiteral("event_note"),
           QStringLiteral("No terms configured yet"),
           QStringLiteral("Create terms to structure exam grading cycles."), QStringLiteral("Delete term"),
           QStringLiteral("The terms could not be loaded")},
          {QStringLiteral("Delete Academic Term"),
           QStringLiteral("Delete this term? Exams and timetable slots tied to it may lose their term."),
           QStringLiteral("Failed to delete academic term"), QStringLiteral("Academic term deleted.")},
          true) {
    setObjectName(QStringLiteral("TermsTab"));
    follow(page->reads().terms());
    refresh();
}

QList<AcademicRowsModel::Row> TermListTab::buildRows() const {
    QList<AcademicRowsModel::Row> rows;
    // With no value in the read the loop runs over an empty list and no rows come back.
    for (const AcademicTermModel& term : page()->reads().terms()->valueOrEmpty()) {
        AcademicRowsModel::Row row;
        row.id = term.id;
        row.avatarText = QStringLiteral("#") + QString::number(term.sequence);
        row.color = statusTone(term.isCurrent ? StatusMeaning::Success : StatusMeaning::Neutral).ink;
        row.title = term.name;
        row.badge = term.code;
        // A term without a session name is shown as "Current", whatever its isCurrent flag says.
        const QString year = term.yearName.isEmpty() ? QStringLiteral("Current") : term.yearName;
        // Passing the three texts in one arg() call replaces the markers in a single pass, so a
        // "%2" inside a session name is not filled in. With neither date set the line ends in "TBD
        // to TBD".
        row.subtitle = QStringLiteral("Session: %1 · %2 to %3")
                           .arg(year, dateOrTbd(term.startDate), dateOrTbd(term.endDate));
        // The other rows keep the model's default pill fields.
        if (term.isCurrent) {
            row.pill = QStringLiteral("Current Active");
            row.pillColor = statusTone(StatusMeaning::Success).ink;
        }
        rows.append(row);
    }
    return rows;
}

void TermListTab::openCreateDialog() {
    (new TermDialog(page()))->open();
}

QCoro::Task<bool> TermListTab::sendDelete(QString id) {
    // The answer goes back unchanged, and a thrown failure is left to the caller.
    auto deleting = page()->repository()->deleteTerm(id);
    co_return co_await deleting;
}
