/*
 * Shows the subjects mapped to the page's current class and starts the writes on them. The data
 * flows one way: the page announces a change of state, refresh() reads the page again and brings
 * title, buttons, rows and list state in line with it. Clicks on the row buttons arrive from the
 * delegate as a row number and lead to the assign dialog or to the removal. The removal is a
 * coroutine that outlasts the click, so it works on its own copy of the subject and checks after
 * each wait that the tab still exists.
 */
#include "features/academics/presentation/classes/ClassSyllabusTab.h"

#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/presentation/ClassesPage.h"
#include "features/academics/presentation/classes/AssignFacultyDialog.h"
#include "features/academics/presentation/classes/ClassSubjectDelegate.h"
#include "features/academics/presentation/classes/ClassSubjectRowsModel.h"
#include "features/academics/presentation/classes/ListTabFrame.h"
#include "features/academics/presentation/classes/MapSubjectDialog.h"
#include "features/academics/presentation/classes/WriteOutcome.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/ConfirmationDialog.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

ClassSyllabusTab::ClassSyllabusTab(ClassesPage* page)
    : QWidget(page)
    , m_page(page) {
    setObjectName(QStringLiteral("ClassSyllabusTab"));
    m_map = new QPushButton(AppIcons::icon(QStringLiteral("add"), ThemedColour::fixed(Qt::white)),
                            QStringLiteral("Map Subject"), this);
    m_map->setObjectName(QStringLiteral("mapButton"));
    m_map->setProperty("variant", QStringLiteral("filled"));
    connect(m_map, &QPushButton::clicked, this, &ClassSyllabusTab::openMapDialog);
    const listtabframe::Header header = listtabframe::header(this, m_map);
    m_title = header.title;
    header.explanation->setText(QStringLiteral(
        "Configured course curriculum mapped to grades, faculty lead assignments, and marking rules."));

    m_model = new ClassSubjectRowsModel(this);
    m_empty = new ActionEmptyState(QStringLiteral("menu_book"), QString(),
                                   QStringLiteral("Assign subjects from the Curriculum Catalog."), {}, this);
    const listtabframe::Body body =
        listtabframe::body(m_page, this, header.column, m_model, m_empty,
                           QStringLiteral("The class subjects could not be loaded"));
    m_listState = body.state;
    m_list = body.list;
    // The view does not take ownership of a delegate set on it, so the list is made its parent.
    m_delegate = new ClassSubjectDelegate(m_list);
    m_list->setItemDelegate(m_delegate);
    // The task returned by removeRow() is dropped here. The coroutine starts at once and runs on
    // without it, which is why it has to guard its own lifetime.
    connect(m_delegate, &ClassSubjectDelegate::actionClicked, this, [this](int row, int action) {
        if (action == ClassSubjectDelegate::AssignAction)
            openAssignDialog(row);
        else
            removeRow(row);
    });

    auto* idle =
        dialogchrome::textLabel(QStringLiteral("Choose a class to see its syllabus."), this, 0, 400, true);
    idle->setAlignment(Qt::AlignCenter);
    m_listState->setIdlePage(idle);
    // Connected last, followed by a first call, because refresh() uses the title, button, model,
    // delegate and list state created above.
    connect(page, &ClassesPage::stateChanged, this, &ClassSyllabusTab::refresh);
    refresh();
}

bool ClassSyllabusTab::canWrite() const {
    return m_page->isSchoolAdmin() || m_page->isBranchAdmin();
}

// Tells what the last refresh() gave the delegate, whereas canWrite() asks the page anew.
bool ClassSyllabusTab::rowsWritable() const {
    return m_delegate->offersActions();
}

void ClassSyllabusTab::refresh() {
    const ClassesReads& reads = m_page->reads();
    const AcademicClassModel& current = reads.currentClass();
    const bool writable = canWrite();
    m_title->setText(QStringLiteral("Syllabus & Course Subjects: ") + current.name);
    m_empty->setTitle(QStringLiteral("No subjects mapped to ") + current.name + QStringLiteral(" yet"));
    m_map->setVisible(writable);
    // No class chosen: a mapping would name no class.
    m_map->setEnabled(!current.id.isEmpty());
    // The delegate is no widget and the model does not change here, so the view has to be told to
    // repaint. Doing so only on a change spares a repaint at each page state.
    if (m_delegate->offersActions() != writable) {
        m_delegate->setOffersActions(writable);
        m_list->viewport()->update();
    }
    static const QList<ClassSubjectModel> none;
    // Right after a switch of class, the subjects held may still be those of the previous one.
    // They are shown only if their class id matches; otherwise the rows are empty, so that old
    // subjects never stand under the new title.
    const QList<ClassSubjectModel>& mapped =
        reads.classSubjectsClassId() == current.id ? reads.classSubjects()->valueOrEmpty() : none;
    // Equal lists are not set again, because that would reset the rows although nothing changed.
    if (m_model->classSubjects() != mapped)
        m_model->setClassSubjects(mapped);
    // No class is chosen while the classes are not read: the tab says what became of that read.
    const bool waitsForClasses = current.id.isEmpty() && !reads.classes()->isCurrent();
    // The two reads have different types, so both are cast to the status base they share to be
    // picked and compared as one pointer.
    const ReadStatus* source = waitsForClasses ? static_cast<const ReadStatus*>(reads.classes())
                                               : static_cast<const ReadStatus*>(reads.classSubjects());
    // The list state is pointed at another read only when the source really changes, for example
    // once the classes have arrived and the subjects become the thing to wait for. While it
    // follows the classes, the row count is given as 0, since no subjects can be shown yet.
    if (m_listState->read() != source) {
        if (waitsForClasses)
            m_listState->follow(
                source, [] { return 0; }, [] { return 0; });
        else
            m_listState->follow(reads.classSubjects(), [this] { return m_model->rowCount(); });
    }
    // Comes after the model and the source are up to date, because the row count it asks for is
    // read from the model.
    m_listState->refresh();
}

void ClassSyllabusTab::openMapDialog() {
    if (!canWrite() || m_page->currentClass().id.isEmpty())
        return;
    (new MapSubjectDialog(m_page))->open();
}

void ClassSyllabusTab::openAssignDialog(int row) {
    // The rights are checked again at the moment of the click, and the range before at(), which
    // requires a valid row.
    if (!canWrite() || row < 0 || row >= m_model->rowCount())
        return;
    (new AssignFacultyDialog(m_page, m_model->classSubjects().at(row)))->open();
}

QCoro::Task<> ClassSyllabusTab::removeRow(int row) {
    if (!canWrite() || row < 0 || row >= m_model->rowCount() || !m_page->repository())
        co_return;
    // A copy, not a reference: a refresh during the waits below can replace the list, and then the
    // row number may mean another subject.
    const ClassSubjectModel mapped = m_model->classSubjects().at(row);
    if (m_model->isBusy(mapped))
        co_return;
    // Set before the question appears, so a second click on the same row stops at the check above
    // instead of opening a second question.
    m_model->setBusy(mapped, true);
    // The tab can be destroyed while the coroutine is suspended. After each co_await this pointer
    // must be tested before a member is touched.
    QPointer<ClassSyllabusTab> self(this);
    const ConfirmationDialog::Question question{
        QStringLiteral("Remove Subject Mapping"),
        QStringLiteral("Remove ") + mapped.subjectName + QStringLiteral(" from ") +
            m_page->currentClass().name + QStringLiteral("? Its faculty assignment is removed with it."),
        QStringLiteral("Cancel"), QStringLiteral("Remove"), true};
    auto asking = ConfirmationDialog::ask(this, question);
    const bool confirmed = co_await asking;
    if (!self)
        co_return;
    // On "Cancel" the write is skipped and only the busy mark is taken back.
    if (confirmed) {
        QPointer<ClassesPage> page = m_page;
        auto removing = page->repository()->deleteClassSubject(mapped.id);
        auto finishing = academicwrites::finishWrite(QPointer<QWidget>(this), page, std::move(removing),
                                                     QStringLiteral("Failed to remove class subject"),
                                                     QStringLiteral("Class subject allocation removed."));
        co_await finishing;
        if (!self)
            co_return;
    }
    // Reached after a refusal, a failed write and a successful one alike, so the row does not stay
    // blocked. It names the subject by the copy, since its row number may have changed meanwhile.
    m_model->setBusy(mapped, false);
}
