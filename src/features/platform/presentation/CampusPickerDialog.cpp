/*
 * Lets the user choose the whole school or one of its campuses and hands the choice to
 * PlatformSwitchDialogs. The whole-school row is built at once and kept, while the campus rows are
 * rebuilt from the reader's state whenever it changes. Rows and choices share one numbering: 0 is
 * the whole school and n is the campus at n - 1 in the read's list. Closing clears that list, so a
 * choice is copied out before the picker closes.
 */
#include "features/platform/presentation/CampusPickerDialog.h"

#include "features/branches/domain/CampusLabels.h"
#include "features/branches/services/CampusReads.h"
#include "features/platform/presentation/PlatformSwitchDialogs.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/SidebarParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <optional>

CampusPickerDialog::CampusPickerDialog(QWidget* context, Values values, CampusReads* reads)
    : OverlayDialog(context, 480)
    , m_context(context)
    , m_values(std::move(values))
    , m_reads(reads) {
    m_reads->setParent(this);
    setObjectName(QStringLiteral("CampusPickerDialog"));
    // Both values go into a single arg() call, so a "%2" inside a school name stays plain text
    // instead of being filled with the id.
    panelLayout()->addWidget(buildHeader(
        QStringLiteral("business"), &ThemeColors::primary, QStringLiteral("Select Campus / Branch"),
        QStringLiteral("%1 (%2)").arg(m_values.schoolName, m_values.schoolId), true));
    panelLayout()->addWidget(SidebarParts::horizontalRule(&ThemeColors::divider, panel()));

    const QString& current = m_values.currentCampusName;
    // Besides the exact label, a name containing "all campuses" in any case counts as the whole
    // school, so "Hillside - ALL CAMPUSES" marks row 0.
    const bool wholeSchool =
        current == CampusLabels::kAllCampuses || current.toLower().contains(QLatin1String("all campuses"));
    // Must be the first row built: buildRow() appends to m_rows, and showCampuses() keeps only the
    // entry at position 0. It sits in the panel itself, outside the state view, so it can be
    // chosen while the campuses are loading or have failed.
    panelLayout()->addWidget(buildRow(QStringLiteral("corporate_fare"), CampusLabels::kAllCampuses, {},
                                      QStringLiteral("School-wide centralized view across all branches"),
                                      wholeSchool, 0));

    auto* campuses = new QWidget;
    m_campusRows = new QVBoxLayout(campuses);
    m_campusRows->setContentsMargins(0, 0, 0, 0);
    m_campusRows->setSpacing(panelLayout()->spacing());
    auto* none = new QLabel(QStringLiteral("The school lists no campus of its own."));
    none->setObjectName(QStringLiteral("noCampusText"));
    none->setProperty("role", "muted");
    none->setAlignment(Qt::AlignCenter);
    m_state = new ListStateView(campuses, none, {QStringLiteral("Could not load the campuses")}, panel());
    panelLayout()->addWidget(m_state);
    const ReadState<QList<CampusBranchModel>>* campusRead = m_reads->campuses();
    m_state->follow(campusRead);
    // The state view and the rows are connected before the read starts, so no change of its state
    // goes by unseen.
    connect(campusRead, &ReadStatus::changed, this, &CampusPickerDialog::showCampuses);
    connect(m_state, &ListStateView::retryRequested, this, &CampusPickerDialog::readCampuses);
    // A closed picker wants no campuses: its read is given up with every request it still has out.
    connect(this, &OverlayDialog::finished, m_reads, &CampusReads::forgetCampuses);
    readCampuses();
}

// Without a school id the optional stays empty, which asks for the signed-in school rather than
// for one with an empty id. The answer isn't looked at here: it reaches the rows and the state
// view through the read state's changed signal.
QCoro::Task<> CampusPickerDialog::readCampuses() {
    std::optional<QString> school;
    if (!m_values.schoolId.isEmpty())
        school = m_values.schoolId;
    QCoro::Task<bool> reading = m_reads->readCampuses(std::move(school));
    co_await std::move(reading);
}

const ReadState<QList<CampusBranchModel>>& CampusPickerDialog::read() const {
    return *m_reads->campuses();
}

void CampusPickerDialog::showCampuses() {
    // A row's click closes the picker, and the campuses are forgotten while that click still runs:
    // the rows of a closing picker stay.
    if (isFinished())
        return;
    // Deletes the campus rows from the last back to the first, leaving the whole-school row.
    // Deleting a widget also takes it out of its layout, so m_campusRows needs no clearing of its
    // own.
    while (m_rows.size() > 1)
        delete m_rows.takeLast();
    const QString& current = m_values.currentCampusName;
    // A read with no value gives an empty list, which leaves the whole-school row alone in m_rows.
    const QList<CampusBranchModel>& branches = read().valueOrEmpty();
    for (int i = 0; i < branches.size(); ++i) {
        const CampusBranchModel& branch = branches.at(i);
        // The branch type is shown only along with a city: "Pune" and "Main" give "Pune · Main",
        // while a missing or empty city gives no subtitle at all.
        const QString subtitle = branch.city && !branch.city->isEmpty()
                                     ? *branch.city + QStringLiteral(" · ") + branch.branchType
                                     : QString();
        // The campus at i takes row number i + 1, because 0 belongs to the whole school; choose()
        // subtracts the 1 again.
        m_campusRows->addWidget(buildRow(CampusLabels::campusGlyph(branch), branch.name, branch.code, subtitle,
                                         current == branch.name, i + 1));
    }
}

// Builds one clickable row, appends it to m_rows and leaves it to the caller to add it to a
// layout. Calls must come in index order, so that a row's position in m_rows equals the index its
// click passes to choose(). An empty tag or subtitle gets no label.
QWidget* CampusPickerDialog::buildRow(const QString& glyph, const QString& title, const QString& tag,
                                      const QString& subtitle, bool selected, int index) {
    auto* row = new ClickableFrame(panel());
    row->setObjectName(QStringLiteral("campusRow%1").arg(index));
    row->setProperty("selected", selected);
    // The chosen row on a tint of the primary colour, as deep as each theme needs.
    const ThemedColour tint = ThemedColour::perTheme(AppTheme::withAlpha(AppTheme::lightColors().primary, 20),
                                                     AppTheme::withAlpha(AppTheme::darkColors().primary, 40));
    row->setFill(selected ? tint : ThemedColour::fixed(Qt::transparent),
                 selected ? &ThemeColors::primary : &ThemeColors::divider, 10);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(12);
    layout->addWidget(
        SidebarParts::glyphLabel(glyph, 20, selected ? &ThemeColors::primary : &ThemeColors::textMuted, row));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto* titleLabel = SidebarParts::textLabel(title, 13, selected ? QFont::Bold : QFont::Normal,
                                               selected ? &ThemeColors::primary : &ThemeColors::text, row);
    titleLabel->setObjectName(QStringLiteral("campusTitle"));
    titleRow->addWidget(titleLabel);
    if (!tag.isEmpty()) {
        auto* tagLabel = SidebarParts::textLabel(tag, 10, QFont::DemiBold, &ThemeColors::textMuted, row);
        tagLabel->setObjectName(QStringLiteral("campusCode"));
        themedstyle::set(tagLabel, [](const ThemeColors& theme) {
            return QStringLiteral("color: %1; border: 1px solid %2; border-radius: 4px; padding: 0 4px;")
                .arg(AppTheme::css(theme.textMuted), theme.divider.name());
        });
        titleRow->addWidget(tagLabel);
    }
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    if (!subtitle.isEmpty()) {
        auto* sub = SidebarParts::textLabel(subtitle, 11, QFont::Normal, &ThemeColors::textMuted, row);
        sub->setObjectName(QStringLiteral("campusSubtitle"));
        texts->addWidget(sub);
    }
    layout->addLayout(texts, 1);
    if (selected)
        layout->addWidget(
            SidebarParts::glyphLabel(QStringLiteral("check_circle"), 18, &ThemeColors::primary, row));
    connect(row, &ClickableFrame::clicked, this, [this, index] { choose(index); });
    m_rows.append(row);
    return row;
}

// With three campuses the valid rows are 0 to 3, and row 3 is branches.at(2); hence the check
// against size() itself and not size() - 1. A picker that has already finished ignores further
// choices.
void CampusPickerDialog::choose(int row) {
    const QList<CampusBranchModel>& branches = read().valueOrEmpty();
    if (isFinished() || row < 0 || row > branches.size())
        return;
    // The context is held by a QPointer, which turns null if that widget is destroyed while the
    // picker is open; the picker's parent then stands in.
    QWidget* context = m_context ? m_context.data() : parentWidget();
    // Taken before the picker closes: closing forgets the campuses read.
    const std::optional<CampusBranchModel> branch =
        row == 0 ? std::nullopt : std::optional<CampusBranchModel>(branches.at(row - 1));
    // From here on only the locals context and branch are used: the list behind the branches
    // reference may already be cleared by the closing.
    accept();
    if (!branch) {
        PlatformSwitchDialogs::switchCampus(context, QStringLiteral("ALL"), CampusLabels::kAllCampuses);
        return;
    }
    // A campus without an id is switched to by its code.
    PlatformSwitchDialogs::switchCampus(context, branch->id.isEmpty() ? branch->code : branch->id,
                                        branch->name);
}
