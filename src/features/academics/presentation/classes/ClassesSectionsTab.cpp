/*
 * Shows the school's classes in one card and, beside or below it, the chosen section's summary and
 * student roster. The page's reads and state are the source for both halves: stateChanged leads to
 * refresh(), which pushes classes, selection, texts and filter query into the widgets, while the
 * students reach the roster model separately, when a roster answer lands. Clicks and filter typing
 * go back to the page or open dialogs. Both halves must be built before applyLayout() and
 * refresh() run, since these use the widgets unchecked. The compact flag decides who scrolls: the
 * whole column, or each list by itself.
 */
#include "features/academics/presentation/classes/ClassesSectionsTab.h"

#include "core/utils/DisplayText.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/presentation/ClassesPage.h"
#include "features/academics/presentation/classes/ClassChangeRequestDialog.h"
#include "features/academics/presentation/classes/ClassTileDelegate.h"
#include "features/academics/presentation/classes/ListTabFrame.h"
#include "features/academics/presentation/classes/RejectReasonDialog.h"
#include "features/academics/presentation/classes/RosterTableModel.h"
#include "features/academics/presentation/classes/RosterTableView.h"
#include "features/academics/presentation/classes/SectionDialog.h"
#include "features/academics/presentation/classes/WriteFailure.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/StatusTone.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/RowList.h"
#include "ui/widgets/SnackBar.h"

#include <QAction>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <algorithm>

namespace {
constexpr int kClassCardWidth = 300;
// Below this width the details pane beside the class list cannot hold the section summary and the
// roster's columns, so the list goes above the details instead.
constexpr int kSideBySideWidth = kClassCardWidth + 16 + 580;
// In the stacked layout the outer scroller takes the overflow, so the roster needs a floor of its
// own to stay usable.
constexpr int kCompactRosterHeight = 360;
constexpr int kBadgeNarrowest = 52; // the summary circle
constexpr int kBadgeWidest = 200;   // it grows to a pill this wide before its words wrap
// The total for both sides: the style sheet gives each side half, 10 px, while refresh() adds the
// full 20 to the measured text.
constexpr int kBadgePadding = 20;   // beside its text, inside the pill

QString campusNames(const AcademicClassModel& model) {
    QStringList names;
    for (const auto& detail : model.branchesDetails) {
        // An entry that is no object gets end(), the same as a missing key, so one test covers
        // both. The string check must come before get<std::string>(), which throws on another JSON
        // type.
        const auto name = detail.is_object() ? detail.find("name") : detail.end();
        names << (name != detail.end() && name->is_string() ? QString::fromStdString(name->get<std::string>())
                                                            : QString());
    }
    return names.join(QStringLiteral(", "));
}

QFrame* card(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("sectionCard"));
    // The style is bound to the object name so that the border and background stay on the card:
    // labels are frames too and would otherwise take them over.
    themedstyle::set(frame, [](const ThemeColors& theme) {
        return QStringLiteral("#sectionCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(AppTheme::css(theme.card), AppTheme::css(theme.divider));
    });
    return frame;
}
} // namespace

ClassesSectionsTab::ClassesSectionsTab(ClassesPage* page)
    : QWidget(page)
    , m_page(page) {
    setObjectName(QStringLiteral("ClassesSectionsTab"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroller = new QScrollArea(this);
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setWidgetResizable(true);
    m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(m_scroller);
    m_split = new QBoxLayout(QBoxLayout::LeftToRight, body);
    m_split->setContentsMargins(0, 0, 0, 0);
    m_split->setSpacing(16);
    // Adding the cards to the body's layout makes them children of the body, although they are
    // created with the tab as parent.
    m_split->addWidget(buildClassCard());
    m_split->addWidget(buildDetails(), 1);
    m_scroller->setWidget(body);
    outer->addWidget(m_scroller);

    connect(page, &ClassesPage::stateChanged, this, &ClassesSectionsTab::refresh);
    // The model takes the students only when an answer lands, never on a mere redraw.
    const ReadState<QList<StudentRemoteModel>>* roster = page->reads().roster();
    // The lambda dereferences the value unchecked, so rosterLanded has to arrive while the read
    // holds one. The state view is refreshed after the model because it asks the model for its row
    // count.
    connect(&page->reads(), &ClassesReads::rosterLanded, this, [this, roster] {
        m_rosterModel->setStudents(*roster->value());
        m_rosterState->refresh();
    });
    // Drops the old students once the read no longer has a value, so that they don't linger under
    // another selection. The count test spares an already empty model a needless reset.
    connect(roster, &ReadStatus::changed, this, [this, roster] {
        if (!roster->hasValue() && m_rosterModel->studentCount() > 0) {
            m_rosterModel->setStudents({});
            m_rosterState->refresh();
        }
    });
    // A roster that landed before this tab existed has already sent its signal, so it is picked up
    // here.
    if (roster->value())
        m_rosterModel->setStudents(*roster->value());
    // Called directly because resizeEvent() lays out again only when the compact flag flips; a tab
    // that starts out in its initial mode would otherwise never be laid out.
    applyLayout();
    refresh();
}

QWidget* ClassesSectionsTab::buildClassCard() {
    m_classCard = card(this);
    auto* column = new QVBoxLayout(m_classCard);
    column->setContentsMargins(0, 12, 0, 4);
    column->setSpacing(8);
    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(14, 0, 14, 0);
    heading->addWidget(dialogchrome::textLabel(QStringLiteral("Academic Classes"), m_classCard, 1, 700));
    heading->addStretch(1);
    m_classCount = dialogchrome::textLabel(QString(), m_classCard, -1, 600, true);
    heading->addWidget(m_classCount);
    column->addLayout(heading);

    m_classModel = new ClassListModel(this);
    m_classDelegate = new ClassTileDelegate(this);
    m_classList = new QListView(m_classCard);
    fitRowsToWidth(m_classList);
    m_classList->setObjectName(QStringLiteral("classList"));
    m_classList->setFrameShape(QFrame::NoFrame);
    m_classList->setMouseTracking(true);
    // The chosen class and section come from the page through refresh(), so the view keeps no
    // selection of its own that could disagree with them.
    m_classList->setSelectionMode(QAbstractItemView::NoSelection);
    m_classList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_classList->setModel(m_classModel);
    m_classList->setItemDelegate(m_classDelegate);
    // A read that found no classes shows no tiles: the count above says so.
    m_classState = new ListStateView(m_classList, new QWidget,
                                     {QStringLiteral("The classes could not be loaded")}, m_classCard);
    m_classState->follow(m_page->reads().classes());
    connect(m_classState, &ListStateView::retryRequested, m_page, &ClassesPage::loadBackendData);
    column->addWidget(m_classState, 1);
    // Expanding a tile is settled inside the list model, whereas choosing a section goes to the
    // page, whose state the whole tab is drawn from.
    connect(m_classDelegate, &ClassTileDelegate::classClicked, m_classModel, &ClassListModel::toggleExpanded);
    connect(m_classDelegate, &ClassTileDelegate::sectionClicked, m_page,
            [this](const QString& classId, const QString& sectionId) {
                m_page->selectClass(classId, sectionId);
            });
    connect(m_classDelegate, &ClassTileDelegate::actionClicked, this, &ClassesSectionsTab::onAction);
    // A reset can change the number and height of the rows, and with them the fixed height the
    // compact layout gives the list.
    connect(m_classModel, &QAbstractItemModel::modelReset, this, &ClassesSectionsTab::fitClassList);
    // Tiles grow with wrapped names: the list drawn whole fits them again at each new width.
    m_classList->viewport()->installEventFilter(this);
    return m_classCard;
}

QWidget* ClassesSectionsTab::buildDetails() {
    auto* details = new QWidget(this);
    auto* column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    QFrame* summary = card(details);
    m_summaryCard = summary;
    auto* summaryRow = new QHBoxLayout(summary);
    summaryRow->setContentsMargins(16, 14, 16, 14);
    summaryRow->setSpacing(14);
    m_summaryBadge = dialogchrome::textLabel(QString(), summary, 0, 700);
    m_summaryBadge->setObjectName(QStringLiteral("summaryBadge"));
    m_summaryBadge->setAlignment(Qt::AlignCenter);
    m_summaryBadge->setMinimumSize(kBadgeNarrowest, kBadgeNarrowest);
    // A long section name wraps between its words; the code before it stays on one line.
    m_summaryBadge->setWordWrap(true);
    // The radius of 26 is half of kBadgeNarrowest, which makes the smallest badge, 52 by 52, a
    // circle. Change the two together.
    themedstyle::set(m_summaryBadge, [](const ThemeColors& theme) {
        return QStringLiteral("background: %1; color: %2; border-radius: 26px; padding: 0 %3px;")
            .arg(AppTheme::css(theme.primary), AppTheme::css(theme.onPrimary))
            .arg(kBadgePadding / 2);
    });
    summaryRow->addWidget(m_summaryBadge, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    m_summaryTitle = dialogchrome::textLabel(QString(), summary, 2, 700);
    m_summaryTitle->setWordWrap(true); // a long class name wraps inside the window
    titleRow->addWidget(m_summaryTitle, 1);
    m_summaryApproval = dialogchrome::textLabel(QString(), summary, -2, 600);
    titleRow->addWidget(m_summaryApproval, 0, Qt::AlignTop);
    texts->addLayout(titleRow);
    auto* facts = new QWidget(summary);
    m_summaryFacts = facts;
    auto* flow = new FlowLayout(facts, 16);
    m_teacher = dialogchrome::textLabel(QString(), facts, 0, 400, true);
    m_room = dialogchrome::textLabel(QString(), facts, 0, 400, true);
    m_capacity = dialogchrome::textLabel(QString(), facts, 0, 400, true);
    m_supported = dialogchrome::textLabel(QString(), facts, 0, 400, true);
    for (QLabel* fact : {m_teacher, m_room, m_capacity, m_supported}) {
        fact->setWordWrap(true); // long teacher or campus lists wrap instead of widening the pane
        flow->addWidget(fact);
    }
    texts->addWidget(facts);
    summaryRow->addLayout(texts, 1);
    m_newSection = new QPushButton(AppIcons::icon(QStringLiteral("add"), &ThemeColors::primary),
                                   QStringLiteral("New Section"), summary);
    m_newSection->setObjectName(QStringLiteral("newSectionButton"));
    m_newSection->setProperty("variant", QStringLiteral("outlined"));
    connect(m_newSection, &QPushButton::clicked, this, &ClassesSectionsTab::openCreateSectionDialog);
    summaryRow->addWidget(m_newSection, 0, Qt::AlignTop);
    column->addWidget(summary);

    auto* rosterHeading = new QHBoxLayout;
    rosterHeading->addWidget(
        dialogchrome::textLabel(QStringLiteral("Enrolled Student Roster"), details, 1, 700));
    rosterHeading->addStretch(1);
    m_rosterFilter = new QLineEdit(details);
    m_rosterFilter->setObjectName(QStringLiteral("rosterFilter"));
    m_rosterFilter->setPlaceholderText(QStringLiteral("Filter roster by student name or roll..."));
    m_rosterFilter->addAction(AppIcons::icon(QStringLiteral("search"), &ThemeColors::textMuted),
                              QLineEdit::LeadingPosition);
    m_rosterFilter->setClearButtonEnabled(true);
    // The typed text is not applied to the roster here: it goes to the page and comes back to the
    // model as the state's query in refresh().
    connect(m_rosterFilter, &QLineEdit::textChanged, m_page, &ClassesPage::setRosterSearchQuery);
    rosterHeading->addWidget(m_rosterFilter);
    column->addLayout(rosterHeading);

    auto* emptyView = new QWidget;
    auto* emptyColumn = new QVBoxLayout(emptyView);
    emptyColumn->addStretch(1);
    auto* icon = dialogchrome::iconLabel(QStringLiteral("people"), &ThemeColors::textMuted, 48, emptyView);
    icon->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(icon);
    m_emptyTitle = dialogchrome::textLabel(QString(), emptyView, 1, 600);
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    m_emptyTitle->setWordWrap(true);
    emptyColumn->addWidget(m_emptyTitle);
    auto* emptyDetail = dialogchrome::textLabel(
        QStringLiteral("Enroll students via Student Information System."), emptyView, 0, 400, true);
    emptyDetail->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyDetail);
    emptyColumn->addStretch(1);

    m_rosterModel = new RosterTableModel(this);
    m_rosterTable = new RosterTableView(m_rosterModel);
    m_rosterTable->setObjectName(QStringLiteral("rosterTable"));
    m_idleText = dialogchrome::textLabel(QString(), details, 0, 400, true);
    m_idleText->setAlignment(Qt::AlignCenter);
    m_idleText->setWordWrap(true);

    m_rosterState = new ListStateView(m_rosterTable, emptyView,
                                      {QStringLiteral("The roster could not be loaded")}, details);
    m_rosterState->setObjectName(QStringLiteral("rosterState"));
    m_rosterState->setIdlePage(m_idleText);
    // The count comes from the model the table draws, not from the read. Whoever changes the
    // students or the query must therefore refresh the state view afterwards, or it may keep
    // showing the wrong page.
    m_rosterState->follow(m_page->reads().roster(), [this] { return m_rosterModel->rowCount(); });
    connect(m_rosterState, &ListStateView::retryRequested, this, [this] { m_page->reads().readRoster(); });
    column->addWidget(m_rosterState, 1);
    return details;
}

// Derived from the page on screen rather than from the read's status, so the answer cannot differ
// from what the user sees. Empty is what remains when none of the other four pages is shown.
ClassesSectionsTab::RosterView ClassesSectionsTab::rosterView() const {
    const QWidget* shown = m_rosterState->shownPage();
    if (shown == m_rosterState->idlePage())
        return RosterView::Idle;
    if (shown == m_rosterState->loadingPage())
        return RosterView::Loading;
    if (shown == m_rosterState->failedPage())
        return RosterView::Failed;
    if (shown == m_rosterState->rowsPage())
        return RosterView::Table;
    return RosterView::Empty;
}

// --- state ---

void ClassesSectionsTab::refresh() {
    const ClassesReads& reads = m_page->reads();
    const bool schoolAdmin = m_page->isSchoolAdmin();
    const bool branchAdmin = m_page->isBranchAdmin();
    const AcademicClassModel& current = reads.currentClass();
    const SectionModel& section = reads.currentSection();

    // The ids of classes with an approval under way go along with the selection and roles, so a
    // change to m_deciding shows up in the rows only after another refresh().
    m_classModel->setClasses(reads.classes()->valueOrEmpty(),
                             {current.id, section.id, schoolAdmin, branchAdmin, m_deciding});
    m_classState->refresh();
    // Stays without a value until the classes are known, which keeps "not loaded yet" apart from a
    // real count of 0. The isKnown() test also guards the dereference below.
    std::optional<int> registered;
    if (reads.classes()->isKnown())
        registered = static_cast<int>(
            std::ranges::count_if(*reads.classes()->value(), &AcademicClassModel::isRegistered));
    m_classCount->setText(ListStateView::countText(registered) + QStringLiteral(" registered"));
    // Nothing is known of a section that is not chosen, so none is described.
    const bool noClass = current.id.isEmpty();
    const bool hasSection = reads.hasSection();
    m_summaryBadge->setVisible(hasSection);
    m_summaryApproval->setVisible(!noClass);
    m_summaryFacts->setVisible(hasSection);

    // The class code and section tell the class apart: a long one widens the circle into a pill,
    // and the title beside it wraps instead.
    const QString badge =
        current.code.isEmpty() ? section.name : current.code + QLatin1Char('-') + section.name;
    m_summaryBadge->setText(badge);
    // Wide enough for its longest word, so the code is never broken.
    int longestWord = 0;
    for (const QString& word : badge.split(QLatin1Char(' ')))
        longestWord = std::max(longestWord, m_summaryBadge->fontMetrics().horizontalAdvance(word));
    // With a longest word of 30 px, wanted is 50 and the badge may range from 52 to 200. With 90
    // px it is 110, giving 110 to 200. With 210 px it is 230, and both limits become 230: the word
    // wins over kBadgeWidest, and the minimum never exceeds the maximum.
    const int wanted = longestWord + kBadgePadding;
    m_summaryBadge->setMinimumWidth(std::max(kBadgeNarrowest, wanted));
    m_summaryBadge->setMaximumWidth(std::max(kBadgeWidest, wanted));
    m_summaryTitle->setText(hasSection ? current.name + QStringLiteral(" — Section ") + section.name
                                       : current.name);
    const auto approval = ClassListModel::approvalOf(current.approvalStatus);
    m_summaryApproval->setText(ClassListModel::approvalText(approval));
    // The approval is captured by value, so the style function doesn't depend on this call's
    // locals. It is set again on each refresh because the tone follows the status of the current
    // class.
    themedstyle::set(m_summaryApproval, [approval](const ThemeColors& theme) {
        return statusTone(ClassListModel::approvalMeaning(approval), theme).chipStyleSheet();
    });
    m_teacher->setText(QStringLiteral("Class Teacher: ") + section.classTeacher);
    m_room->setText(section.room);
    m_capacity->setText(QStringLiteral("Capacity: ") + display::count(section.capacity));
    const bool showSupported = schoolAdmin && !current.branchesDetails.isEmpty();
    m_supported->setVisible(showSupported);
    m_supported->setText(showSupported ? QStringLiteral("Supported: ") + campusNames(current) : QString());
    m_newSection->setVisible(schoolAdmin || branchAdmin);
    // Admins see the button even with no class chosen, but can't press it then.
    // openCreateSectionDialog() tests the same conditions again.
    m_newSection->setEnabled(!noClass);

    const QString query = m_page->state().rosterSearchQuery;
    // Compared trimmed so that typing isn't disturbed: with "ann " in the field and "ann" in the
    // state the two count as equal, and the trailing space and cursor stay. Only a real
    // difference, such as a query reset by the page, overwrites the field.
    if (m_rosterFilter->text().trimmed() != query) {
        // Without the blocker setText() would emit textChanged and send the query straight back to
        // the page in the middle of this refresh.
        const QSignalBlocker blocker(m_rosterFilter);
        m_rosterFilter->setText(query);
    }
    m_rosterModel->setQuery(query);
    m_emptyTitle->setText(QStringLiteral("No students currently enrolled in ") + current.name +
                          QStringLiteral(" - Section ") + section.name);
    m_idleText->setText(noClass ? QStringLiteral("Choose a class and section to see its roster.")
                                : current.name + QStringLiteral(" has no sections yet."));
    // Comes last, since the page it picks depends on the row count after setQuery() and shows the
    // texts set just above.
    m_rosterState->refresh();
}

// --- layout ---

void ClassesSectionsTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The threshold is 300 + 16 + 580 = 896: a tab 895 px wide is stacked, one of 896 px is side
    // by side. The tab's own width is measured, which rearranging its contents inside the scroller
    // leaves alone.
    const bool compact = width() < kSideBySideWidth;
    if (compact != m_compact) {
        m_compact = compact;
        applyLayout();
    }
}

void ClassesSectionsTab::applyLayout() {
    m_split->setDirection(m_compact ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    if (m_compact) {
        // setFixedWidth() in the other branch sets both minimum and maximum, so both have to be
        // released for the card to fill the column.
        m_classCard->setMinimumWidth(0);
        m_classCard->setMaximumWidth(QWIDGETSIZE_MAX);
        m_rosterState->setMinimumHeight(kCompactRosterHeight);
        m_scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        m_classCard->setFixedWidth(kClassCardWidth);
        m_rosterState->setMinimumHeight(0);
        // Side by side, the class list and the roster scroll on their own, so the outer scroller
        // shows no bar.
        m_scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    m_rosterFilter->setFixedWidth(m_compact ? 180 : 280);
    // Needs the new m_compact and the card's new width limits, so it comes after them.
    fitClassList();
}

bool ClassesSectionsTab::eventFilter(QObject* watched, QEvent* event) {
    // Reacts to a change of width only. fitClassList() itself sets the list's height, which
    // resizes the viewport and leads back here; ignoring height changes ends that loop. The event
    // is passed on in either case, so the view still handles it.
    if (watched == m_classList->viewport() && event->type() == QEvent::Resize &&
        static_cast<QResizeEvent*>(event)->oldSize().width() != m_classList->viewport()->width())
        fitClassList();
    return QWidget::eventFilter(watched, event);
}

// In the compact column the class list is drawn whole; in the wide layout it scrolls by itself.
void ClassesSectionsTab::fitClassList() {
    if (!m_compact) {
        // Lifts the fixed height left by the compact layout, which had set both limits.
        m_classList->setMinimumHeight(0);
        m_classList->setMaximumHeight(QWIDGETSIZE_MAX);
        m_classList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        return;
    }
    // Row heights are summed one by one because tiles, section rows and action rows differ and
    // grow with wrapped text. Rows of 60, 40 and 44 px with a frame width of 0 give 144 + 4 = 148.
    int height = 0;
    for (int row = 0; row < m_classModel->rowCount(); ++row)
        height += m_classList->sizeHintForRow(row);
    // All rows are visible at this height, so the list needs no bar; the outer scroller moves it
    // together with the details.
    m_classList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_classList->setFixedHeight(height + 2 * m_classList->frameWidth() + 4);
}

// --- actions ---

void ClassesSectionsTab::onAction(const QString& classId, int action) {
    // The delegate's signal carries the action as a plain int, so it must hold a
    // ClassListModel::Action value. One that matches no case does nothing.
    switch (static_cast<ClassListModel::Action>(action)) {
    case ClassListModel::Action::Approve:
        // The returned task is not awaited: the coroutine runs up to its first suspension, then
        // finishes by itself later. It therefore has to report its failures itself.
        approveClass(classId);
        break;
    case ClassListModel::Action::Reject:
        openRejectDialog(classId);
        break;
    case ClassListModel::Action::RequestChanges:
        openChangeRequestDialog(classId);
        break;
    }
}

void ClassesSectionsTab::openCreateSectionDialog() {
    if ((!m_page->isSchoolAdmin() && !m_page->isBranchAdmin()) || m_page->currentClass().id.isEmpty())
        return;
    (new SectionDialog(m_page))->open();
}

void ClassesSectionsTab::openChangeRequestDialog(const QString& classId) {
    const QList<AcademicClassModel>& classes = m_page->reads().classes()->valueOrEmpty();
    // The row passes only an id, so the class is looked up in the list as it is now. One that has
    // since gone, or is not approved, opens no dialog; the end test must stay first, as the last
    // test dereferences the iterator.
    const auto found =
        std::find_if(classes.cbegin(), classes.cend(),
                     [&classId](const AcademicClassModel& model) { return model.id == classId; });
    if (found == classes.cend() || !m_page->isBranchAdmin() || !found->isApproved())
        return;
    (new ClassChangeRequestDialog(m_page, *found))->open();
}

// The id is taken by value because the coroutine outlives the call: a reference to the signal's
// argument could dangle after the first suspension.
QCoro::Task<> ClassesSectionsTab::approveClass(QString classId) {
    // An id in m_deciding means a request for that class is still running, so a second click is
    // dropped. Approvals of different classes may overlap.
    if (!m_page->isSchoolAdmin() || !m_page->repository() || m_deciding.contains(classId))
        co_return;
    const QString action = QStringLiteral("Failed to approve class");
    // The tab can be destroyed while the request is awaited; the guarded pointer then turns null.
    const QPointer<ClassesSectionsTab> self(this);
    // Inserted before refresh(), so that the rows are redrawn with this class marked as busy
    // before the request starts.
    m_deciding.insert(classId);
    refresh();
    bool approved = false;
    // The exception is kept rather than handled in the catch block, so that the lifetime check and
    // the clearing of the busy mark run the same way for success and failure.
    std::exception_ptr failure;
    try {
        auto approving = m_page->repository()->approveClass(classId);
        approved = co_await std::move(approving);
    } catch (...) {
        failure = std::current_exception();
    }
    // Has to precede every use of a member after the await, since this may be gone by now.
    if (!self)
        co_return;
    // Cleared on every outcome, before any message, so that a failed approval can be tried again.
    m_deciding.remove(classId);
    refresh();
    if (failure) {
        academicwrites::showFailure(this, action, failure);
        co_return;
    }
    // The request can also end without an exception and still not approve; that gets its own
    // message, and the classes are not reloaded.
    if (!approved) {
        academicwrites::showNotDone(this, action);
        co_return;
    }
    SnackBar::show(m_page, QStringLiteral("Class approved successfully."), SnackBar::Kind::Success);
    // The approval status shown comes from the loaded classes and is not changed locally, so the
    // tile needs a fresh read to show the new one.
    m_page->loadBackendData();
}

// Rejecting is left to school admins, as approving is, while change requests are for branch
// admins. The dialog gets the id alone, so no class is looked up here.
void ClassesSectionsTab::openRejectDialog(const QString& classId) {
    if (!m_page->isSchoolAdmin())
        return;
    (new RejectReasonDialog(m_page, QStringLiteral("class"), classId))->open();
}
