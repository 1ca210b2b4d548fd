/*
 * Shows the subject catalogue as list rows, narrowed by a search text and a subject type. Neither
 * control filters anything itself: each writes its value into the page's state, syncFilters()
 * copies that state back into the controls whenever it changes, and buildRows() reads the same
 * state together with the subjects read. Keep the page state as the one source of the filter, or
 * the controls and the rows can disagree.
 */
#include "features/academics/presentation/classes/SubjectCatalogTab.h"

#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/domain/SubjectCatalogFilter.h"
#include "features/academics/presentation/ClassesPage.h"
#include "features/academics/presentation/classes/ClassesPalette.h"
#include "features/academics/presentation/classes/SubjectDialog.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/StatusTone.h"
#include "ui/widgets/ChoiceBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {
// QColor::fromRgba reads the number as alpha, red, green, blue, so the leading FF makes both
// colours opaque.
const QColor kElectivePurple = QColor::fromRgba(0xFF7E57C2);
const QColor kCoreIndigo = QColor::fromRgba(0xFF3F51B5);
constexpr int kSearchWidth = 280;
constexpr int kCompactSearchWidth = 180;
} // namespace

SubjectCatalogTab::SubjectCatalogTab(ClassesPage* page)
    : AcademicListTab(
          page,
          {QStringLiteral("Curriculum Subjects Catalog"),
           QStringLiteral("Manage institutional course offerings and subject classifications."),
           QStringLiteral("New Subject"), QStringLiteral("menu_book"),
           QStringLiteral("No curriculum subjects found"), QString(), QStringLiteral("Delete subject"),
           QStringLiteral("The subjects could not be loaded")},
          {QStringLiteral("Delete Subject"),
           QStringLiteral("Delete this subject from the catalog? Classes that teach it lose the mapping."),
           QStringLiteral("Failed to delete subject"), QStringLiteral("Subject removed from catalog.")},
          true) {
    setObjectName(QStringLiteral("CatalogTab"));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("subjectSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search subjects by name or code..."));
    m_search->addAction(AppIcons::icon(QStringLiteral("search"), &ThemeColors::textSecondary),
                        QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    m_type = new ChoiceBox(this);
    m_type->setObjectName(QStringLiteral("subjectTypeBox"));
    m_type->addItem(QStringLiteral("All Subject Types"), QStringLiteral("all"));
    m_type->addItem(QStringLiteral("Core"), QStringLiteral("CORE"));
    m_type->addItem(QStringLiteral("Elective"), QStringLiteral("ELECTIVE"));
    m_type->addItem(QStringLiteral("Optional"), QStringLiteral("OPTIONAL"));
    toolRow()->addWidget(m_search);
    toolRow()->addWidget(m_type);
    toolRow()->addStretch(1);
    // The query is stored trimmed, so "math" and "math " are the same search. syncFilters() has to
    // trim in the same way when it compares.
    connect(m_search, &QLineEdit::textChanged, this,
            [page](const QString& text) { page->setSubjectSearchQuery(text.trimmed()); });
    // activated fires for a user's choice and not for setCurrentIndex(), so restoring the box from
    // the state does not write back to the page.
    connect(m_type, &QComboBox::activated, this,
            [this, page](int index) { page->setSubjectTypeFilter(m_type->itemData(index).toString()); });
    connect(page, &ClassesPage::stateChanged, this, &SubjectCatalogTab::syncFilters);
    // stateChanged reports later changes only, and the page may already hold a search or a type
    // when this tab is built, so the first copy is made by hand.
    syncFilters();
    follow(page->reads().subjects());
    refresh();
}

// Compares without regard to case, so "elective" and "ELECTIVE" get the same purple. Whatever is
// not optional or elective, an empty or unknown type included, takes the core colour.
QColor SubjectCatalogTab::typeColor(const QString& subjectType) {
    const QString type = subjectType.toUpper();
    if (type == QStringLiteral("OPTIONAL"))
        return classespalette::kAmber;
    if (type == QStringLiteral("ELECTIVE"))
        return kElectivePurple;
    return kCoreIndigo;
}

void SubjectCatalogTab::syncFilters() {
    const ClassesPageState& state = page()->state();
    m_search->setFixedWidth(page()->isCompact() ? kCompactSearchWidth : kSearchWidth);
    // Compared trimmed because the state holds the trimmed query: after typing "math " the state
    // says "math", the two match, and the field keeps its trailing space and cursor. A plain
    // comparison would rewrite the text and swallow the space between two words.
    if (m_search->text().trimmed() != state.subjectSearchQuery) {
        // Without the blocker, setText() would emit textChanged and send the query to the page
        // again from inside its own change signal.
        const QSignalBlocker blocker(m_search);
        m_search->setText(state.subjectSearchQuery);
    }
    // findData gives -1 for a filter that is not among the box's items; the box then keeps its
    // present choice.
    const int typeIndex = m_type->findData(state.subjectTypeFilter);
    if (typeIndex >= 0 && typeIndex != m_type->currentIndex()) {
        const QSignalBlocker blocker(m_type);
        m_type->setCurrentIndex(typeIndex);
    }
}

QList<AcademicRowsModel::Row> SubjectCatalogTab::buildRows() const {
    const ClassesPageState& state = page()->state();
    QList<AcademicRowsModel::Row> rows;
    for (const SubjectModel& subject : subjectcatalog::filter(
             page()->reads().subjects()->valueOrEmpty(), state.subjectSearchQuery, state.subjectTypeFilter)) {
        AcademicRowsModel::Row row;
        row.id = subject.id;
        // A code such as "CS-101" gives "CS"; a code shorter than two characters is used whole.
        row.avatarText = subject.code.left(2);
        row.color = typeColor(subject.subjectType);
        row.title = subject.name;
        row.badge = subject.subjectType;
        // The code stands alone when there is no description, so no separator is left dangling.
        row.subtitle = subject.description.isEmpty()
                           ? subject.code
                           : subject.code + QStringLiteral(" · ") + subject.description;
        row.pill = subject.isActive ? QStringLiteral("Active") : QStringLiteral("Inactive");
        row.pillColor = statusTone(subject.isActive ? StatusMeaning::Success : StatusMeaning::Neutral).ink;
        rows.append(row);
    }
    return rows;
}

void SubjectCatalogTab::openCreateDialog() {
    (new SubjectDialog(page()))->open();
}

QCoro::Task<bool> SubjectCatalogTab::sendDelete(QString id) {
    // The repository's answer is passed on as it is, and a thrown failure travels on to the
    // caller.
    auto deleting = page()->repository()->deleteSubject(id);
    co_return co_await deleting;
}
