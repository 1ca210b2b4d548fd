/*
 * Builds the mapping form from the page's reads and sends the result in one or two writes. The
 * pickers are filled once at construction and again whenever their read changes, except during a
 * submit. Submitting maps the subject first; without a teacher, the shared write helper finishes
 * the job. With a teacher, the dialog reports the mapping itself and starts a separate task that
 * reloads the page, finds the new class subject and assigns the teacher. That task outlives the
 * dialog, so it works on copies and a guarded page pointer.
 */
#include "features/academics/presentation/classes/MapSubjectDialog.h"

#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/presentation/ClassesPage.h"
#include "features/academics/presentation/classes/FormFields.h"
#include "features/academics/presentation/classes/WriteFailure.h"
#include "features/academics/presentation/classes/WriteOutcome.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/SnackBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Opens both failure texts of the second write, so the user can tell that the mapping itself went
// through.
const QString kAssignAction = QStringLiteral("Subject mapped, but failed to assign faculty");

QWidget* switchWithLine(QCheckBox* box, const QString& line, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    box->setParent(holder);
    column->addWidget(box);
    auto* text = dialogchrome::textLabel(line, holder, -1, 400, true);
    text->setWordWrap(true);
    column->addWidget(text);
    return holder;
}

// After a confirmed mapping: reloads, then gives the new class subject of `subjectId` in `classId`
// its lead teacher. Failures show red over the page; the mapping itself stands.
QCoro::Task<> assignLead(QPointer<ClassesPage> page, QString classId, QString subjectId, QString teacherId) {
    // The mapping call answers only yes or no, so the new class subject's id has to come from a
    // fresh read. Looking it up before the reload has finished would search the old list.
    auto reload = page->loadBackendData();
    co_await reload;
    // The page can be destroyed during the wait, which turns the guarded pointer null.
    if (!page || !page->repository())
        co_return;
    const ClassesReads& reads = page->reads();
    static const QList<ClassSubjectModel> none;
    // The user may have picked another class during the reload, or the reload may have failed and
    // left older rows. In both cases the search runs on the empty list and ends in the "not listed
    // yet" message, so a teacher is not assigned from another class's rows or from stale ones.
    const QList<ClassSubjectModel>& mapped =
        reads.classSubjectsClassId() == classId && reads.classSubjects()->isCurrent()
            ? reads.classSubjects()->valueOrEmpty()
            : none;
    const auto found =
        std::find_if(mapped.cbegin(), mapped.cend(),
                     [&subjectId](const ClassSubjectModel& listed) { return listed.subject == subjectId; });
    if (found == mapped.cend()) {
        SnackBar::show(page, kAssignAction + QStringLiteral(": the new mapping is not listed yet."),
                       SnackBar::Kind::Error);
        co_return;
    }
    auto assigning = page->repository()->assignTeacherToClassSubject(found->id, teacherId);
    // The dialog may already be gone here, so the page also serves as the widget passed for
    // reporting.
    auto finishing =
        academicwrites::finishWrite(QPointer<QWidget>(page.data()), page, std::move(assigning), kAssignAction,
                                    QStringLiteral("Subject mapped successfully."));
    co_await finishing;
}
} // namespace

// The class is taken once, when the dialog is built. A later change of selection on the page
// alters neither the title nor the class that gets mapped.
MapSubjectDialog::MapSubjectDialog(ClassesPage* page)
    : FormDialog(page, QStringLiteral("Map Subject to ") + page->currentClass().name, new QWidget,
                 QStringLiteral("Map Subject"))
    , m_page(page)
    , m_classId(page->currentClass().id) {
    setObjectName(QStringLiteral("MapSubjectDialog"));
    QWidget* form = content();
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_noSubjects = dialogchrome::textLabel(
        QStringLiteral("No curriculum subjects created yet. Please create a subject first."), form);
    m_noSubjects->setObjectName(QStringLiteral("noSubjectsNote"));
    m_noSubjects->setWordWrap(true);
    themedstyle::set(m_noSubjects, [](const ThemeColors& theme) {
        return QStringLiteral("color: %1;").arg(AppTheme::css(theme.error));
    });
    column->addWidget(m_noSubjects);
    auto* subjectBox = new ChoiceBox(form);
    m_subjects = subjectBox;
    m_subjects->setObjectName(QStringLiteral("subjectBox"));
    subjectBox->followRead(page->reads().subjects(), QStringLiteral("subjects"));
    column->addWidget(formfields::labelled(QStringLiteral("Curriculum Subject *"), m_subjects, form));
    auto* teacherBox = new ChoiceBox(form);
    m_teachers = teacherBox;
    m_teachers->setObjectName(QStringLiteral("teacherBox"));
    teacherBox->followRead(page->reads().teachers(), QStringLiteral("teachers"));
    column->addWidget(formfields::labelled(QStringLiteral("Assigned Lead Faculty"), m_teachers, form));
    // The signals connected below report only later changes, so the lists already read are filled
    // in by hand. This has to come after the pickers and the note exist, since the fill functions
    // use them.
    fillSubjects();
    fillTeachers();
    connect(page->reads().subjects(), &ReadStatus::changed, this, &MapSubjectDialog::fillSubjects);
    connect(page->reads().teachers(), &ReadStatus::changed, this, &MapSubjectDialog::fillTeachers);
    m_schoolWide = new QCheckBox(QStringLiteral("School-Wide Syllabus"));
    m_schoolWide->setObjectName(QStringLiteral("schoolWideSwitch"));
    m_schoolWide->setChecked(true);
    column->addWidget(switchWithLine(
        m_schoolWide, QStringLiteral("Apply this curriculum entry to all campuses offering this grade"),
        form));
    m_bulk = new QCheckBox(QStringLiteral("Bulk Map to All Classes"));
    m_bulk->setObjectName(QStringLiteral("bulkSwitch"));
    column->addWidget(switchWithLine(
        m_bulk, QStringLiteral("Provisions this course across all grades in the school in one operation"),
        form));
    // An empty class id means that no real class was selected at construction, and an empty
    // subject id that the picker has nothing chosen. Either one fails the check.
    setValidator([this] { return !m_classId.isEmpty() && !m_subjects->currentData().toString().isEmpty(); });
    setSubmit([this] { return submit(); });
}

// The catalogue as its read stands; the chosen subject stays chosen while it is listed.
void MapSubjectDialog::fillSubjects() {
    // Leaves the pickers alone during a submit, so the entries on screen stay those that were
    // sent.
    if (!m_page || isSubmitting())
        return;
    const ReadState<QList<SubjectModel>>& read = *m_page->reads().subjects();
    // Has to be read before the clear, which drops the current item together with its id.
    const QString chosen = m_subjects->currentData().toString();
    m_subjects->clear();
    for (const SubjectModel& subject : read.valueOrEmpty())
        m_subjects->addItem(subject.name + QStringLiteral(" (") + subject.code + QLatin1Char(')'),
                            subject.id);
    if (const int at = m_subjects->findData(chosen); at >= 0)
        m_subjects->setCurrentIndex(at);
    // A catalogue read that lists none says so in its own words; a read on its way or failed is told
    // by the picker itself.
    const bool none = m_subjects->count() == 0;
    // The note needs a current read that is empty. While the first read is still running the list
    // is empty too, but then the note stays hidden and only the button is disabled.
    m_noSubjects->setVisible(none && read.isCurrent());
    confirmButton()->setEnabled(!none);
}

// The teachers as their read stands: none known leaves the box empty, saying why, and the subject is
// then mapped without a lead.
void MapSubjectDialog::fillTeachers() {
    if (!m_page || isSubmitting())
        return;
    const QList<TeacherEntry>& teachers = m_page->reads().teachers()->valueOrEmpty();
    const QString chosen = m_teachers->currentData().toString();
    m_teachers->clear();
    // With no items the current data is empty, which submit treats like the unassigned choice.
    if (teachers.isEmpty())
        return;
    m_teachers->addItem(QStringLiteral("-- Unassigned --"), QString());
    for (const TeacherEntry& teacher : teachers)
        m_teachers->addItem(teacher.name, teacher.id);
    // A teacher who is no longer listed gives -1, which becomes 0, the unassigned item. On the
    // first fill the remembered id is empty and also ends at 0.
    m_teachers->setCurrentIndex(qMax(0, m_teachers->findData(chosen)));
}

// Returns true only for a confirmed mapping. The result of the teacher assignment does not affect
// it, as that write starts after the outcome is settled.
QCoro::Task<bool> MapSubjectDialog::submit() {
    if (!m_page || !m_page->repository())
        co_return false;
    // Everything needed after the first wait is copied into locals, because the dialog and its
    // pickers may be destroyed while the request runs.
    QPointer<ClassesPage> page = m_page;
    const QString classId = m_classId;
    const QString subjectId = m_subjects->currentData().toString();
    const QString teacherId = m_teachers->currentData().toString();
    auto mapping = page->repository()->mapClassSubject(classId, subjectId, m_schoolWide->isChecked(),
                                                       m_bulk->isChecked());
    if (teacherId.isEmpty()) {
        auto finishing = academicwrites::finishWrite(QPointer<QWidget>(this), page, std::move(mapping),
                                                     QStringLiteral("Failed to map subject"),
                                                     QStringLiteral("Subject mapped successfully."));
        co_return co_await finishing;
    }
    // Once the wait is over, this guard tells whether the dialog still exists. It is checked
    // before the dialog's members or its error display are touched.
    const QPointer<MapSubjectDialog> self(this);
    try {
        const bool mapped = co_await mapping;
        if (!self || !page)
            co_return false;
        if (!mapped) {
            academicwrites::showNotDone(this, QStringLiteral("Failed to map subject"));
            co_return false;
        }
    } catch (...) {
        if (self)
            academicwrites::showFailure(this, QStringLiteral("Failed to map subject"),
                                        std::current_exception());
        co_return false;
    }
    SnackBar::show(page, QStringLiteral("Subject mapped successfully."), SnackBar::Kind::Success);
    // Not awaited, so the dialog can close at once while the assignment goes on; a QCoro task
    // keeps running after its handle is dropped. Even with the bulk switch on, only the subject's
    // entry in this one class gets the teacher.
    assignLead(page, classId, subjectId, teacherId);
    co_return true;
}
