/*
 * Shows a searchable list of parents fed by a shared read. Return, the arrow, the clear icon, the
 * empty state's button and the retry all lead to readParents, which hands the search text to the
 * reads object and starts the read. The answer comes back as a change signal to showRead, which
 * fills the model, and the panel picks the state to show. A row's send button goes no further than
 * a signal carrying the row number.
 */
#include "features/students/presentation/StudentParentsTab.h"

#include "features/students/presentation/StudentListModels.h"
#include "features/students/presentation/StudentListPanel.h"
#include "features/students/presentation/StudentsPageParts.h"
#include "features/students/services/StudentsReads.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/AppThemeController.h"
#include "ui/theme/ThemedStyle.h"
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

StudentParentsTab::StudentParentsTab(StudentsReads& reads, QWidget* parent)
    : QWidget(parent)
    , m_reads(reads) {
    m_model = new ParentListModel(this);
    // Connected before the list's view follows the read, so the view counts the read's rows.
    connect(reads.parents(), &ReadStatus::changed, this, &StudentParentsTab::showRead);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(14);
    column->addWidget(buildSearchBar());

    auto* empty = new ActionEmptyState(QStringLiteral("family_restroom"),
                                       QStringLiteral("No Parents or Guardians Registered"),
                                       QStringLiteral("No guardian records currently linked on server."),
                                       QStringLiteral("Refresh Directory"), this);
    auto* delegate = new DirectoryRowDelegate(
        {{QStringLiteral("send"), QStringLiteral("Send Portal Login Credentials to Parent"), {}}}, true,
        false);
    m_panel = new StudentListPanel(m_model, delegate, empty, reads.parents(),
                                   QStringLiteral("Failed to load parents/guardians: "), this);
    column->addWidget(m_panel, 1);

    connect(m_panel->view(), &ListStateView::retryRequested, this, &StudentParentsTab::readParents);
    connect(empty, &ActionEmptyState::actionRequested, this, &StudentParentsTab::readParents);
    // The delegate has a single button, so its index is ignored and the row alone says which
    // parent is meant.
    connect(delegate, &DirectoryRowDelegate::buttonClicked, this,
            [this](int row, int) { emit credentialsRequested(row); });
    // Comes after the search bar is built, because applyTheme uses its actions and button without
    // checking them.
    themedstyle::follow(this, [this](const ThemeColors&) { applyTheme(); });
}

QWidget* StudentParentsTab::buildSearchBar() {
    auto* bar = cardPanel(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    m_search = new QLineEdit(bar);
    m_search->setPlaceholderText(
        QStringLiteral("Search parents by full name, phone number, CNIC, or email..."));
    // Both icons start empty and are drawn by applyTheme, so their colours are chosen in one
    // place.
    m_searchIcon = m_search->addAction(QIcon(), QLineEdit::LeadingPosition);
    m_clear = m_search->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_clear->setVisible(false);
    row->addWidget(m_search, 1);
    m_go =
        dialogchrome::iconButton(QStringLiteral("arrow_forward"), QStringLiteral("Search Live Parents"), bar);
    m_go->setProperty("variant", "tonal");
    row->addWidget(m_go);

    connect(m_search, &QLineEdit::returnPressed, this, &StudentParentsTab::readParents);
    // QLineEdit::clear does not emit returnPressed, so the read for the emptied search is started
    // here.
    connect(m_clear, &QAction::triggered, this, [this] {
        m_search->clear();
        readParents();
    });
    connect(m_go, &QToolButton::clicked, this, &StudentParentsTab::readParents);
    return bar;
}

// The search is set before the read starts, so the request goes by the text now in the field. An
// empty field is passed on as an empty search.
void StudentParentsTab::readParents() {
    m_reads.setParentSearch(m_search->text());
    m_reads.readParents();
}

// A good answer replaces the rows and an idle read empties them. In the other phases the model is
// left alone, so rows from an earlier answer stay through a new read or a failure.
void StudentParentsTab::showRead() {
    const ReadState<StudentsReads::Parents>& read = *m_reads.parents();
    if (read.phase() == ReadStatus::Phase::Read)
        m_model->setParents(*read.value());
    else if (read.phase() == ReadStatus::Phase::Idle)
        m_model->setParents({});
    // The clear icon follows the text the field held when the list last changed.
    m_clear->setVisible(!m_search->text().isEmpty());
}

void StudentParentsTab::applyTheme() {
    m_searchIcon->setIcon(AppIcons::icon(QStringLiteral("search"), &ThemeColors::textMuted));
    m_clear->setIcon(AppIcons::icon(QStringLiteral("clear"), &ThemeColors::text));
    m_go->setIcon(AppIcons::icon(QStringLiteral("arrow_forward"), &ThemeColors::onPrimaryContainer));
}
