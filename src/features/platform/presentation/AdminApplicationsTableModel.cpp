#include "features/platform/presentation/AdminApplicationsTableModel.h"

#include "core/utils/DisplayText.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/StatusTone.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/TwoLineCellDelegate.h"

#include <QFont>

AdminApplicationsTableModel::AdminApplicationsTableModel(QObject* parent)
    : QAbstractTableModel(parent) {}

void AdminApplicationsTableModel::setApplications(QList<AdminApplicationItem> applications) {
    beginResetModel();
    m_applications = std::move(applications);
    endResetModel();
}

QString AdminApplicationsTableModel::referenceText(const AdminApplicationItem& item) {
    return item.applicationNumber + QStringLiteral(" · ") + item.applicantName + QStringLiteral(" (") +
           item.applicantEmail + QLatin1Char(')');
}

int AdminApplicationsTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_applications.size());
}

int AdminApplicationsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AdminApplicationsTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_applications.size())
        return {};
    const AdminApplicationItem& item = m_applications.at(index.row());
    switch (index.column()) {
    case SchoolColumn:
        // The school over its application, as one entry: the name takes the row's width.
        if (role == Qt::DisplayRole)
            return item.schoolName;
        if (role == TwoLineCellDelegate::SubtitleRole)
            return referenceText(item);
        if (role == Qt::ToolTipRole)
            return item.schoolName + QLatin1Char('\n') + referenceText(item);
        // The application number under it tells the row apart; the name gives way where it must, and
        // the line under it is shortened at its end, so the number leading it stays.
        if (role == PaintedRowDelegate::FreeTextRole || role == TwoLineCellDelegate::SubtitleFreeTextRole)
            return true;
        if (role == Qt::DecorationRole)
            return item.hasBoarding ? AppIcons::icon(QStringLiteral("hotel"),
                                                     ThemedColour::fixed(QColor::fromRgba(0xFF009688)))
                                    : AppIcons::icon(QStringLiteral("school"),
                                                     ThemedColour::fixed(QColor::fromRgba(0xFF3F51B5)));
        if (role == Qt::FontRole) {
            QFont font;
            font.setWeight(QFont::DemiBold);
            return font;
        }
        break;
    case TypeColumn:
        if (role == Qt::DisplayRole)
            return item.schoolTypeName;
        // The theme's primary colour, so the tag reads on the card of either theme.
        if (role == dialogchrome::ChipForegroundRole)
            return AppTheme::current().primary;
        if (role == dialogchrome::ChipBackgroundRole)
            return AppTheme::withAlpha(AppTheme::current().primary, 31);
        break;
    case StatusColumn:
        if (role == Qt::DisplayRole)
            return display::statusWords(item.status);
        if (role == Qt::ToolTipRole)
            return item.status;
        // The chip takes its meaning's colours in the theme it is painted in.
        if (role == dialogchrome::ChipMeaningRole)
            return static_cast<int>(statusMeaning(item.status));
        break;
    default:
        break;
    }
    return {};
}

QVariant AdminApplicationsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case SchoolColumn:
        return QStringLiteral("School");
    case TypeColumn:
        return QStringLiteral("Type");
    case StatusColumn:
        return QStringLiteral("Status");
    default:
        return QString();
    }
}
