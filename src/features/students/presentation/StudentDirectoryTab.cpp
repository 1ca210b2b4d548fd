/*
 * Shows the students directory under a search bar and figures, and turns clicks on a row into
 * signals that carry its number. The search text and filters go out through readStudents(), which
 * stores them in the shared StudentsReads as the query and starts the read. The result comes back
 * by the read's changed signal to showRead(), which updates the model behind the list, while the
 * classes read comes back to refillClasses() in the same way. The tab keeps StudentsReads by
 * reference, so that object must outlive it.
 */
#include "features/students/presentation/StudentDirectoryTab.h"

#include "features/students/presentation/StudentDialogs.h"
#include "features/students/presentation/StudentFigures.h"
#include "features/students/presentation/StudentListModels.h"
#include "features/students/presentation/StudentListPanel.h"
#include "features/students/presentation/StudentsPageParts.h"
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

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace studentspage;

StudentDirectoryTab::StudentDirectoryTab(StudentsReads& reads, QWidget* parent)
    : QWidget(parent)
    , m_reads(reads) {
    m_model = new StudentListModel(this);
    // Connected before the list's view follows the read, so the view counts the read's rows.
    connect(reads.students(), &ReadStatus::changed, this, &StudentDirectoryTab::showRead);
    connect(reads.classes(), &ReadStatus::changed, this, &StudentDirectoryTab::refillClasses);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(14);
    // Creates the filters, actions and buttons that refillClasses(), showRead() and applyTheme()
    // use without null checks, so it has to come before the calls at the end of this constructor.
    column->addWidget(buildSearchBar());
    m_figures = new StudentFigures(reads, this);
    column->addWidget(m_figures);

    auto* empty = new ActionEmptyState(QStringLiteral("person_search"),
                                       QStringLiteral("No Students Found on Live Cloud Server"),
                                       QStringLiteral("No student matches your current search or filters."),
                                       QStringLiteral("Enroll New Student"), this);
    // The position of a button in this list is the number buttonClicked reports, so reordering the
    // list means reordering the switch below.
    auto* delegate = new DirectoryRowDelegate(
        {{QStringLiteral("visibility"), QStringLiteral("View Profile"), {}},
         {QStringLiteral("key"), QStringLiteral("Send Portal Credentials"),
          ThemedColour::fixed(QColor(0xF1, 0x8F, 0x00))},
         {QStringLiteral("edit"), QStringLiteral("Edit Student"), {}},
         {QStringLiteral("delete"), QStringLiteral("Delete Student"), &ThemeColors::error}},
        true, true);
    m_panel = new StudentListPanel(m_model, delegate, empty, reads.students(),
                                   QStringLiteral("Failed to load students from cloud server: "), this);
    column->addWidget(m_panel, 1);

    connect(m_panel->view(), &ListStateView::retryRequested, this, &StudentDirectoryTab::readStudents);
    connect(empty, &ActionEmptyState::actionRequested, this, &StudentDirectoryTab::enrollRequested);
    connect(delegate, &DirectoryRowDelegate::rowClicked, this, &StudentDirectoryTab::detailsRequested);
    connect(delegate, &DirectoryRowDelegate::buttonClicked, this, [this](int row, int button) {
        switch (button) {
        case 0:
            emit detailsRequested(row);
            break;
        case 1:
            emit credentialsRequested(row);
            break;
        case 2:
            emit editRequested(row);
            break;
        // Takes button 3, delete, and any number above it: a button added to the end of the list
        // needs its own case, or it would ask for a deletion.
        default:
            emit deleteRequested(row);
            break;
        }
    });
    // Picks up classes that were read before this tab existed, since the changed signal tells only
    // of later reads.
    refillClasses();
    themedstyle::follow(this, [this](const ThemeColors&) { applyTheme(); });
}

QWidget* StudentDirectoryTab::buildSearchBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_search = new QLineEdit(bar);
    m_search->setPlaceholderText(
        QStringLiteral("Search by student name, admission number, roll no, or email..."));
    // Both actions start with a blank icon; applyTheme() supplies the real ones, as their colour
    // depends on the theme.
    m_searchIcon = m_search->addAction(QIcon(), QLineEdit::LeadingPosition);
    m_clear = m_search->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_clear->setVisible(false);
    row->addWidget(m_search, 1);
    // Held as a ChoiceBox here for followRead(), because the member has the plain QComboBox type.
    auto* classFilter = new ChoiceBox(bar);
    m_classFilter = classFilter;
    m_classFilter->setPlaceholderText(QStringLiteral("All Classes"));
    classFilter->followRead(m_reads.classes(), QStringLiteral("classes"));
    m_classFilter->setMinimumWidth(180);
    row->addWidget(m_classFilter);
    m_statusFilter = new ChoiceBox(bar);
    m_statusFilter->setPlaceholderText(QStringLiteral("All Statuses"));
    // Carries no code, unlike the entries after it, and gives the user a way back from a chosen
    // status.
    m_statusFilter->addItem(QStringLiteral("All Statuses"));
    for (const auto& [code, label] : studentStatusChoices())
        m_statusFilter->addItem(label, code);
    // With no current entry the box starts on its placeholder text.
    m_statusFilter->setCurrentIndex(-1);
    row->addWidget(m_statusFilter);
    m_go = dialogchrome::iconButton(QStringLiteral("arrow_forward"), QStringLiteral("Search Online"), bar);
    row->addWidget(m_go);

    connect(m_search, &QLineEdit::returnPressed, this, &StudentDirectoryTab::readStudents);
    // Clearing the text in code does not emit returnPressed, so the read has to be started here.
    connect(m_clear, &QAction::triggered, this, [this] {
        m_search->clear();
        readStudents();
    });
    connect(m_go, &QToolButton::clicked, this, &StudentDirectoryTab::readStudents);
    // activated fires only when the user picks an entry, so refilling the box or setting its index
    // in code starts no read.
    connect(m_classFilter, &QComboBox::activated, this, &StudentDirectoryTab::readStudents);
    connect(m_statusFilter, &QComboBox::activated, this, &StudentDirectoryTab::readStudents);
    return bar;
}

// The query is stored first because the read itself takes no arguments. Its third entry stays
// unset, as the search bar has no control for it.
void StudentDirectoryTab::readStudents() {
    m_reads.setStudentQuery(
        {m_search->text(), chosenFilter(m_classFilter), std::nullopt, chosenFilter(m_statusFilter)});
    m_reads.readStudents();
}

// In phases other than these two the model is left alone, so the rows already listed stay while a
// new read runs. The value is dereferenced only in the Read phase.
void StudentDirectoryTab::showRead() {
    const ReadState<StudentsReads::Students>& read = *m_reads.students();
    if (read.phase() == ReadStatus::Phase::Read)
        m_model->setStudents(*read.value());
    else if (read.phase() == ReadStatus::Phase::Idle)
        m_model->setStudents({});
    // The clear icon follows the text the field held when the list last changed.
    m_clear->setVisible(!m_search->text().isEmpty());
}

void StudentDirectoryTab::refillClasses() {
    // Skips the refill when the choices have not changed, as this slot runs on every change of the
    // classes read.
    if (!classChoicesChanged(*m_reads.classes(), m_classFilter))
        return;
    // The selection is restored from the class of the stored query, so the box agrees with what
    // was last asked for.
    refillClassChoices(m_classFilter, QStringLiteral("All Academic Classes"), m_reads.heldClasses(),
                       m_reads.studentQuery().classId);
}

// The icons are made again with the colours in effect, including the arrow that already got one
// when it was built.
void StudentDirectoryTab::applyTheme() {
    m_searchIcon->setIcon(AppIcons::icon(QStringLiteral("search"), &ThemeColors::textMuted));
    m_clear->setIcon(AppIcons::icon(QStringLiteral("clear"), &ThemeColors::text));
    m_go->setIcon(AppIcons::icon(QStringLiteral("arrow_forward"), &ThemeColors::text));
}
