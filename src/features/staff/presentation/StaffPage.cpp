/*
 * Shows the staff directory with a search field, two filter boxes, a count and a details sheet.
 * Rows pass from the read into StaffDirectoryModel, then through StaffFilterModel and
 * StaffRowsModel to the list view. Changes of the read arrive in showRead(), and changes of a
 * filter go to the filter model; both end in render(), which brings the state view, the empty text
 * and the count up to date. A sign-in to another workplace goes through SchoolScope, whose reload
 * request starts the read again.
 */
#include "features/staff/presentation/StaffPage.h"

#include "core/di/ServiceLocator.h"
#include "core/utils/DisplayText.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/staff/data/repositories/StaffRemoteRepository.h"
#include "features/staff/domain/StaffDirectoryModel.h"
#include "features/staff/presentation/StaffDetailsDialog.h"
#include "features/staff/services/StaffReads.h"
#include "ui/school/SchoolScope.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/DirectoryRowDelegate.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/PageHeading.h"
#include "ui/widgets/RowList.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

using namespace directoryrow;

namespace {
// Only the caption of the first entry. Its data is an empty string, which the filter model takes
// as no restriction.
const QString kAllDepartments = QStringLiteral("All Departments");
const QString kAllBranches = QStringLiteral("All Branches");

// Rows of the directory as the shared row delegate draws them.
class StaffRowsModel final : public QIdentityProxyModel {
public:
    // The directory must be the one underneath the filter that is set as source, since data()
    // looks members up in it by row.
    explicit StaffRowsModel(StaffDirectoryModel* directory, QObject* parent)
        : QIdentityProxyModel(parent)
        , m_directory(directory) {}

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        // The cast holds because build() sets the StaffFilterModel as source; another kind of
        // source model would break it.
        const auto* filter = static_cast<const QSortFilterProxyModel*>(sourceModel());
        // Two steps lead down to the directory: this model to the filter, then the filter to the
        // directory. If the filter passes directory rows 1 and 4, row 1 here is filter row 1 and
        // so directory row 4.
        const StaffMember& m = m_directory->member(filter->mapToSource(mapToSource(index)).row());
        switch (role) {
        case AvatarTextRole:
            return m.fullName.isEmpty() ? QStringLiteral("S") : m.fullName.left(1);
        case TitleRole:
            return m.fullName;
        case TitleBadgeRole:
            return m.employeeNumber;
        case SubtitleRole: {
            // "Teacher", an empty department and "North" give "Teacher • North".
            QStringList parts{m.designation, m.department, m.branch};
            parts.removeAll(QString()); // a missing part leaves no stray bullet
            return parts.join(QStringLiteral(" • "));
        }
        case PillTextRole:
            return m.isActive ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE");
        default:
            // Other roles pass down the chain to StaffDirectoryModel::data(), which is where the
            // "View Profile" tooltip comes from.
            return QIdentityProxyModel::data(index, role);
        }
    }

private:
    StaffDirectoryModel* m_directory;
};

} // namespace

StaffPage::StaffPage(QWidget* parent)
    : QWidget(parent) {
    ServiceLocator& locator = ServiceLocator::instance();
    // Made before build(), which has the state view follow this read. Without a registered
    // repository the page is still built and StaffReads gets nullptr.
    m_reads = new StaffReads(
        locator.isRegistered<StaffRemoteRepository>() ? &locator.get<StaffRemoteRepository>() : nullptr,
        this);
    // Without an AuthBloc, onAuthState() is never connected, and it is the only place that uses
    // m_auth later on.
    if (locator.isRegistered<AuthBloc>()) {
        m_auth = &locator.get<AuthBloc>();
        m_tenantId = workplaceKey(m_auth->state());
        connect(m_auth, &AuthBloc::stateChanged, this, &StaffPage::onAuthState);
    }
    // Connected before the list's view follows the read, so the view counts the read's rows.
    connect(m_reads->staff(), &ReadStatus::changed, this, &StaffPage::showRead);
    build();
    m_school = new SchoolScope(this);
    for (ReadStatus* read : m_reads->all())
        m_school->track(read);
    connect(m_school, &SchoolScope::reloadRequested, this, &StaffPage::reload);
    // Comes last, because showRead() needs the models and widgets from build(), and the school
    // scope should already track the read when it starts.
    reload();
}

bool StaffPage::isLoading() const {
    return m_reads->staff()->isReading();
}

void StaffPage::reload() {
    // The outcome is not taken here; it arrives in showRead() when the read changes phase.
    m_reads->readStaff();
}

void StaffPage::showRead() {
    const ReadState<QList<StaffMember>>& read = *m_reads->staff();
    switch (read.phase()) {
    case ReadStatus::Phase::Idle: // another school: nothing the old one showed may stay
        m_directory->setStaff({});
        refillChoices();
        render();
        break;
    case ReadStatus::Phase::Read:
        // The order matters: the choices are gathered from the directory's new rows, and render()
        // counts the rows left once the filters are set again. An idle read takes the same steps
        // with no rows but does not emit loadFinished, as nothing was loaded.
        m_directory->setStaff(*read.value());
        refillChoices();
        render();
        emit loadFinished();
        break;
    case ReadStatus::Phase::Failed:
        // The directory is left as it was, so a failed reload does not discard rows read earlier.
        // loadFinished is emitted here as well, so it marks the end of a load and not its success.
        render();
        emit loadFinished();
        break;
    case ReadStatus::Phase::Reading:
        break;
    }
}

QString StaffPage::countText() const {
    return m_count->text();
}

QWidget* StaffPage::currentState() const {
    QWidget* shown = m_state->shownPage();
    // The rows page is reported as the list itself; the other states are reported as their own
    // page.
    return shown == m_state->rowsPage() ? m_list : shown;
}

QWidget* StaffPage::loadingState() const {
    return m_state->loadingPage();
}

RetryState* StaffPage::errorState() const {
    return m_state->failedPage();
}

void StaffPage::build() {
    setProperty("role", "page");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(16);

    auto* header = new PageHeading(QStringLiteral("Staff & Faculty Directory"), this);
    header->setIcon(dialogchrome::iconLabel(QStringLiteral("badge"), &ThemeColors::primary, 28, header));
    m_count = dialogchrome::textLabel(QString(), header, -1, 600);
    m_count->setObjectName(QStringLiteral("staffCount"));
    themedstyle::set(m_count, [](const ThemeColors& theme) {
        return QStringLiteral("background: %1; border-radius: 10px; padding: 4px 12px;")
            .arg(AppTheme::tint(theme.primary));
    });
    header->addAction(m_count);
    column->addWidget(header);

    auto* filters = new QFrame(this);
    filters->setProperty("card", true);
    auto* filterRow = new QHBoxLayout(filters);
    filterRow->setContentsMargins(12, 12, 12, 12);
    filterRow->setSpacing(12);
    m_search = new QLineEdit(filters);
    m_search->setPlaceholderText(QStringLiteral("Search by employee number, name, designation..."));
    m_search->addAction(AppIcons::icon(QStringLiteral("search"), &ThemeColors::textMuted),
                        QLineEdit::LeadingPosition);
    m_clear = m_search->addAction(AppIcons::icon(QStringLiteral("clear"), &ThemeColors::text),
                                  QLineEdit::TrailingPosition);
    m_clear->setVisible(false);
    filterRow->addWidget(m_search, 2);
    m_department = new ChoiceBox(filters);
    m_department->setToolTip(QStringLiteral("Department"));
    m_department->setAccessibleName(QStringLiteral("Department"));
    filterRow->addWidget(m_department, 1);
    m_branch = new ChoiceBox(filters);
    m_branch->setToolTip(QStringLiteral("Branch"));
    m_branch->setAccessibleName(QStringLiteral("Branch"));
    filterRow->addWidget(m_branch, 1);
    column->addWidget(filters);

    // Made before the connections and the refillChoices() call below, which use the directory and
    // the filter.
    m_directory = new StaffDirectoryModel(this);
    m_filter = new StaffFilterModel(m_directory, this);
    auto* rows = new StaffRowsModel(m_directory, this);
    rows->setSourceModel(m_filter);

    m_emptyState = dialogchrome::textLabel(QString(), this, 0, 400, true);
    m_emptyState->setAlignment(Qt::AlignCenter);
    m_list = new QListView(this);
    fitRowsToWidth(m_list);
    m_list->setObjectName(QStringLiteral("staffList"));
    // Lets the view measure one row and use its height for all, so the delegate must draw every
    // row equally high.
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->setModel(rows);
    m_delegate = new DirectoryRowDelegate({{QStringLiteral("info"), QStringLiteral("View Profile"), {}}},
                                          false, true, m_list);
    m_list->setItemDelegate(m_delegate);
    m_state = new ListStateView(m_list, m_emptyState,
                                {QStringLiteral("Unable to Fetch Live Data from Server"),
                                 QStringLiteral("Retry"), QStringLiteral("Failed to load staff directory: ")},
                                this);
    // Counts the rows that pass the filters, not the whole directory, so a search without a match
    // leads to the empty state.
    m_state->follow(m_reads->staff(), [this] { return m_filter->rowCount(); });
    column->addWidget(m_state, 1);

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Trimmed as the filter does it, so a field holding only blanks offers nothing to clear.
        m_clear->setVisible(!text.trimmed().isEmpty());
        m_filter->setSearchQuery(text);
        render();
    });
    // Clearing the field emits textChanged, so the handler above resets the filter and hides the
    // button.
    connect(m_clear, &QAction::triggered, m_search, &QLineEdit::clear);
    connect(m_department, &QComboBox::currentIndexChanged, this, [this] {
        m_filter->setDepartment(m_department->currentData().toString());
        render();
    });
    connect(m_branch, &QComboBox::currentIndexChanged, this, [this] {
        m_filter->setBranch(m_branch->currentData().toString());
        render();
    });
    connect(m_state, &ListStateView::retryRequested, this, &StaffPage::reload);
    connect(m_delegate, &DirectoryRowDelegate::buttonClicked, this,
            [this](int row, int) { showDetails(row); });
    connect(m_delegate, &DirectoryRowDelegate::rowClicked, this, &StaffPage::showDetails);
    // Gives both boxes their "All" entry before any rows have been read.
    refillChoices();
    render();
}

void StaffPage::refillChoices() {
    const auto refill = [](QComboBox* box, const QString& allText, const QStringList& values) {
        // Read before clear(), which would lose it.
        const QString chosen = box->currentData().toString();
        // Without the blocker, clearing and filling the box would fire currentIndexChanged, and
        // each time the handler would filter and render on a half-filled box.
        const QSignalBlocker blocker(box);
        box->clear();
        box->addItem(allText, QString());
        for (const QString& value : values)
            box->addItem(value, value);
        // findData() gives -1 for a value that is gone, and max() turns that into 0, the "All"
        // entry. With "Arts" chosen and only "Science" left, the box falls back to "All
        // Departments"; had "Arts" stayed, it would still be chosen.
        box->setCurrentIndex(std::max(0, box->findData(chosen)));
    };
    refill(m_department, kAllDepartments, m_directory->departments());
    refill(m_branch, kAllBranches, m_directory->branches());
    // The blocked signals never reached the filter model, so it is told here; otherwise it could
    // go on filtering by a department the box no longer offers.
    m_filter->setDepartment(m_department->currentData().toString());
    m_filter->setBranch(m_branch->currentData().toString());
}

void StaffPage::render() {
    m_state->refresh();
    // Asks the directory and not the filter, to tell an empty school from a strict filter: 40
    // members with no match give the second text.
    m_emptyState->setText(m_directory->rowCount() == 0
                              ? QStringLiteral("No staff records found on the server.")
                              : QStringLiteral("No staff members match the selected filters."));
    // An unknown count is passed on as nullopt and not as 0, so the label can tell "not known"
    // from "none".
    const std::optional<int> count = m_state->knownCount();
    m_count->setText(display::counted(count ? std::optional<qint64>(*count) : std::nullopt, u"Staff Member"));
}

void StaffPage::showDetails(int filteredRow) {
    // The list's rows are the filter's rows, since StaffRowsModel keeps their order, so one
    // mapping is enough. A row that is no longer there gives an invalid index and opens nothing.
    const QModelIndex source = m_filter->mapToSource(m_filter->index(filteredRow, 0));
    if (!source.isValid())
        return;
    auto* dialog = new StaffDetailsDialog(m_directory->member(source.row()), this);
    dialog->open();
}

void StaffPage::onAuthState() {
    const QString tenant = workplaceKey(m_auth->state());
    // An empty key is skipped and m_tenantId keeps the last workplace. Going from A to empty and
    // back to A changes nothing, while A, empty, then B switches once, at B.
    if (tenant.isEmpty() || tenant == m_tenantId)
        return;
    // Stored before the switch, so a further state change for the same workplace returns early.
    m_tenantId = tenant;
    m_school->switchSchool();
}
