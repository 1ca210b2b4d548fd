/*
 * Lists class enrolments under a class filter and exports the roster. Picking a class stores it in
 * the shared StudentsReads and starts a read, whose changed signal leads to showRead() and so to
 * the model behind the list. The export runs beside this as a coroutine: it is given the student
 * repository and the current date, not the chosen class, and reports its outcome in a snack bar.
 * Both the reads and the repository are held without ownership.
 */
#include "features/students/presentation/StudentEnrollmentsTab.h"

#include "features/students/presentation/StudentListModels.h"
#include "features/students/presentation/StudentListPanel.h"
#include "features/students/presentation/StudentsPageParts.h"
#include "features/students/services/RosterDownload.h"
#include "features/students/services/StudentsReads.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/AppThemeController.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/DirectoryRowDelegate.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/SnackBar.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace studentspage;

StudentEnrollmentsTab::StudentEnrollmentsTab(StudentsReads& reads, StudentRemoteRepository* students,
                                             QWidget* parent)
    : QWidget(parent)
    , m_reads(reads)
    , m_students(students) {
    m_model = new EnrollmentListModel(this);
    // Connected before the list's view follows the read, so the view counts the read's rows.
    connect(reads.enrollments(), &ReadStatus::changed, this, &StudentEnrollmentsTab::showRead);
    connect(reads.classes(), &ReadStatus::changed, this, &StudentEnrollmentsTab::refillClasses);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(14);
    // Has to come before refillClasses() and applyTheme() below, which use the filter, icon and
    // button it creates.
    column->addWidget(buildFilterBar());

    auto* empty =
        new ActionEmptyState(QStringLiteral("assignment"), QStringLiteral("No Class Enrollments Found"),
                             QStringLiteral("No student enrollment records found on ") + kCloudName +
                                 QStringLiteral(" cloud database."),
                             QStringLiteral("Enroll Student in Class"), this);
    // The empty list means rows without buttons, so there are no row signals to connect here.
    auto* delegate = new DirectoryRowDelegate({}, true, true);
    m_panel = new StudentListPanel(m_model, delegate, empty, reads.enrollments(),
                                   QStringLiteral("Failed to load class enrollments: "), this);
    column->addWidget(m_panel, 1);

    connect(m_panel->view(), &ListStateView::retryRequested, this, &StudentEnrollmentsTab::readEnrollments);
    connect(empty, &ActionEmptyState::actionRequested, this, &StudentEnrollmentsTab::enrollRequested);
    // Shows classes that were already read before this tab was built; the signal connected above
    // covers the later ones.
    refillClasses();
    themedstyle::follow(this, [this](const ThemeColors&) { applyTheme(); });
}

QWidget* StudentEnrollmentsTab::buildFilterBar() {
    auto* bar = cardPanel(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    m_filterIcon = dialogchrome::iconLabel(QStringLiteral("filter_list"), &ThemeColors::primary, 20, bar);
    row->addWidget(m_filterIcon);
    row->addWidget(dialogchrome::textLabel(QStringLiteral("Filter Roster by Class: "), bar, 0, 700));
    // The local keeps the ChoiceBox type for followRead(); the member is a plain QComboBox.
    auto* classFilter = new ChoiceBox(bar);
    m_classFilter = classFilter;
    m_classFilter->setPlaceholderText(QStringLiteral("All Enrolled Classes"));
    classFilter->followRead(m_reads.classes(), QStringLiteral("classes"));
    m_classFilter->setMinimumWidth(220);
    row->addWidget(m_classFilter);
    row->addStretch(1);
    m_roster = new QPushButton(QStringLiteral("Export Roster (CSV)"), bar);
    m_roster->setProperty("variant", "outlined");
    row->addWidget(m_roster);

    // Fires only for a choice made by the user, so refillClasses() can change the box without
    // starting a read.
    connect(m_classFilter, &QComboBox::activated, this, &StudentEnrollmentsTab::readEnrollments);
    // The task the slot returns is dropped. A QCoro task starts when called and carries on by
    // itself, so nothing has to await it.
    connect(m_roster, &QPushButton::clicked, this, &StudentEnrollmentsTab::downloadRoster);
    return bar;
}

// Stores the class before reading, since readEnrollments() on the reads takes no argument.
// refillClasses() later restores the selection from that stored class.
void StudentEnrollmentsTab::readEnrollments() {
    m_reads.setEnrollmentClass(chosenFilter(m_classFilter));
    m_reads.readEnrollments();
}

void StudentEnrollmentsTab::showRead() {
    const ReadState<StudentsReads::Enrollments>& read = *m_reads.enrollments();
    // Only a finished read replaces the rows and only Idle empties them; in other phases the
    // earlier rows stay listed.
    if (read.phase() == ReadStatus::Phase::Read)
        m_model->setEnrollments(*read.value());
    else if (read.phase() == ReadStatus::Phase::Idle)
        m_model->setEnrollments({});
}

void StudentEnrollmentsTab::refillClasses() {
    // Runs on every change of the classes read, so it leaves the box alone unless its choices
    // differ.
    if (!classChoicesChanged(*m_reads.classes(), m_classFilter))
        return;
    refillClassChoices(m_classFilter, QStringLiteral("All Enrolled Classes"), m_reads.heldClasses(),
                       m_reads.enrollmentClass());
}

// Exports the roster without blocking the window: control returns to the event loop at co_await
// and comes back here with the outcome.
QCoro::Task<> StudentEnrollmentsTab::downloadRoster() {
    // The tab can be destroyed during the wait, and this pointer then turns null while `this`
    // would dangle.
    QPointer<StudentEnrollmentsTab> self(this);
    // Stays disabled until the outcome is in, so a second press cannot start another export
    // alongside.
    m_roster->setEnabled(false);
    // The leading :: selects the free function; without it the name would mean this method, which
    // takes no arguments. The date is fixed here, before the wait.
    auto downloading = ::downloadRoster(m_students, QDate::currentDate());
    const RosterDownloaded outcome = co_await std::move(downloading);
    // No member may be touched before this check once the wait is over.
    if (!self)
        co_return;
    // Enabled again whether or not the file was saved, so a failed export can be retried.
    m_roster->setEnabled(true);
    SnackBar::show(this, outcome.message, outcome.saved ? SnackBar::Kind::Success : SnackBar::Kind::Error);
    // Emitted for both outcomes, but not when the tab was destroyed during the wait.
    emit rosterFinished();
}

// The filter icon is a label, so it is redrawn in place at the size it was built with, while the
// button takes a new icon.
void StudentEnrollmentsTab::applyTheme() {
    AppIcons::show(m_filterIcon, QStringLiteral("filter_list"), &ThemeColors::primary, 20);
    m_roster->setIcon(AppIcons::icon(QStringLiteral("download"), &ThemeColors::primary));
}
