#include "features/platform/presentation/CampusPickerDialog.h"

#include "features/branches/domain/CampusLabels.h"
#include "features/platform/presentation/PlatformSwitchDialogs.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/SidebarParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CampusPickerDialog::CampusPickerDialog(QWidget* context, Values values)
    : OverlayDialog(context, 480)
    , m_context(context)
    , m_values(std::move(values)) {
    setObjectName(QStringLiteral("CampusPickerDialog"));
    panelLayout()->addWidget(buildHeader(
        QStringLiteral("business"), &ThemeColors::primary, QStringLiteral("Select Campus / Branch"),
        QStringLiteral("%1 (%2)").arg(m_values.schoolName, m_values.schoolId), true));
    panelLayout()->addWidget(SidebarParts::horizontalRule(&ThemeColors::divider, panel()));

    const QString& current = m_values.currentCampusName;
    const bool wholeSchool =
        current == CampusLabels::kAllCampuses || current.toLower().contains(QLatin1String("all campuses"));
    panelLayout()->addWidget(buildRow(QStringLiteral("corporate_fare"), CampusLabels::kAllCampuses, {},
                                      QStringLiteral("School-wide centralized view across all branches"),
                                      wholeSchool, 0));
    for (int i = 0; i < m_values.branches.size(); ++i) {
        const CampusBranchModel& branch = m_values.branches.at(i);
        const QString subtitle = branch.city && !branch.city->isEmpty()
                                     ? *branch.city + QStringLiteral(" · ") + branch.branchType
                                     : QString();
        panelLayout()->addWidget(buildRow(CampusLabels::campusGlyph(branch), branch.name, branch.code,
                                          subtitle, current == branch.name, i + 1));
    }
}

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

void CampusPickerDialog::choose(int row) {
    if (isFinished() || row < 0 || row > m_values.branches.size())
        return;
    QWidget* context = m_context ? m_context.data() : parentWidget();
    accept();
    if (row == 0) {
        PlatformSwitchDialogs::switchCampus(context, QStringLiteral("ALL"), CampusLabels::kAllCampuses);
        return;
    }
    const CampusBranchModel& branch = m_values.branches.at(row - 1);
    PlatformSwitchDialogs::switchCampus(context, branch.id.isEmpty() ? branch.code : branch.id, branch.name);
}
