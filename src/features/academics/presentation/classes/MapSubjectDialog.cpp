#include "features/academics/presentation/classes/MapSubjectDialog.h"

#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/presentation/ClassesPage.h"
#include "features/academics/presentation/classes/FormFields.h"
#include "features/academics/presentation/classes/WriteFailure.h"
#include "features/academics/presentation/classes/WriteOutcome.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/ReadWords.h"
#include "ui/widgets/SnackBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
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
    auto reload = page->loadBackendData();
    co_await reload;
    if (!page || !page->repository())
        co_return;
    const ClassesReads& reads = page->reads();
    static const QList<ClassSubjectModel> none;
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
    auto finishing =
        academicwrites::finishWrite(QPointer<QWidget>(page.data()), page, std::move(assigning), kAssignAction,
                                    QStringLiteral("Subject mapped successfully."));
    co_await finishing;
}
} // namespace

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
    const ReadState<QList<SubjectModel>>& subjectsRead = *page->reads().subjects();
    const QList<SubjectModel>& subjects = subjectsRead.valueOrEmpty();
    const QList<TeacherEntry>& teachers = page->reads().teachers()->valueOrEmpty();
    if (subjects.isEmpty()) {
        m_noSubjects = dialogchrome::textLabel(
            subjectsRead.isKnown()
                ? QStringLiteral("No curriculum subjects created yet. Please create a subject first.")
                : readwords::notKnown(subjectsRead, QStringLiteral("The curriculum subjects")),
            form);
        m_noSubjects->setObjectName(QStringLiteral("noSubjectsNote"));
        m_noSubjects->setWordWrap(true);
        m_noSubjects->setStyleSheet(
            QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::current().error)));
        column->addWidget(m_noSubjects);
        confirmButton()->setEnabled(false);
    } else {
        m_subjects = new ChoiceBox(form);
        m_subjects->setObjectName(QStringLiteral("subjectBox"));
        for (const SubjectModel& subject : subjects)
            m_subjects->addItem(subject.name + QStringLiteral(" (") + subject.code + QLatin1Char(')'),
                                subject.id);
        column->addWidget(formfields::labelled(QStringLiteral("Curriculum Subject *"), m_subjects, form));
    }
    if (!teachers.isEmpty()) {
        m_teachers = new ChoiceBox(form);
        m_teachers->setObjectName(QStringLiteral("teacherBox"));
        m_teachers->addItem(QStringLiteral("-- Unassigned --"), QString());
        for (const TeacherEntry& teacher : teachers)
            m_teachers->addItem(teacher.name, teacher.id);
        column->addWidget(formfields::labelled(QStringLiteral("Assigned Lead Faculty"), m_teachers, form));
    }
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
    setValidator([this] {
        return !m_classId.isEmpty() && m_subjects && !m_subjects->currentData().toString().isEmpty();
    });
    setSubmit([this] { return submit(); });
}

QCoro::Task<bool> MapSubjectDialog::submit() {
    if (!m_page || !m_page->repository())
        co_return false;
    QPointer<ClassesPage> page = m_page;
    const QString classId = m_classId;
    const QString subjectId = m_subjects->currentData().toString();
    const QString teacherId = m_teachers ? m_teachers->currentData().toString() : QString();
    auto mapping = page->repository()->mapClassSubject(classId, subjectId, m_schoolWide->isChecked(),
                                                       m_bulk->isChecked());
    if (teacherId.isEmpty()) {
        auto finishing = academicwrites::finishWrite(QPointer<QWidget>(this), page, std::move(mapping),
                                                     QStringLiteral("Failed to map subject"),
                                                     QStringLiteral("Subject mapped successfully."));
        co_return co_await finishing;
    }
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
    assignLead(page, classId, subjectId, teacherId);
    co_return true;
}
