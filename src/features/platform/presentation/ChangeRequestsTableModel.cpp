/*
 * Turns a list of class change requests into a flat table of two columns, replaced as a whole by
 * setRequests(). The request column serves the row delegate through its own roles (title,
 * subtitle, school, campus and avatar), while the status column gives words and a meaning from
 * which the chip is coloured. The static text and meaning functions hold no state, so data() works
 * out its answers anew on each call.
 */
#include "features/platform/presentation/ChangeRequestsTableModel.h"

#include "core/utils/DisplayText.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/DirectoryRowDelegate.h"

ChangeRequestsTableModel::ChangeRequestsTableModel(QObject* parent)
    : QAbstractTableModel(parent) {}

// The list is swapped between the begin and end of a reset, so views drop their old indexes
// instead of reading rows that no longer exist. Selection and current row are lost with them.
void ChangeRequestsTableModel::setRequests(QList<ClassChangeRequestModel> requests) {
    beginResetModel();
    m_requests = std::move(requests);
    endResetModel();
}

// A request without a class name still gets a heading: the message "Swap rooms" reads "Class
// Change · Swap rooms".
QString ChangeRequestsTableModel::title(const ClassChangeRequestModel& request) {
    const QString className =
        request.academicClassName.isEmpty() ? QStringLiteral("Class Change") : request.academicClassName;
    return className + QStringLiteral(" · ") + request.message;
}

QString ChangeRequestsTableModel::subtitle(const ClassChangeRequestModel& request) {
    // The status has its own chip beside the row.
    return QStringLiteral("Requested by: ") + request.requestedByName;
}

// Case doesn't matter, so "applied" and "APPLIED" both give Success. An empty or unknown status
// falls through to Neutral.
StatusMeaning ChangeRequestsTableModel::meaningOf(const QString& status) {
    const QString state = status.toUpper();
    if (state == QLatin1String("PENDING"))
        return StatusMeaning::Pending;
    // A request applied to the class is done, whatever "applied" means for other records.
    if (state == QLatin1String("RESOLVED") || state == QLatin1String("APPLIED"))
        return StatusMeaning::Success;
    if (state == QLatin1String("REJECTED"))
        return StatusMeaning::Refused;
    return StatusMeaning::Neutral;
}

int ChangeRequestsTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_requests.size());
}

int ChangeRequestsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ChangeRequestsTableModel::data(const QModelIndex& index, int role) const {
    // A valid index has no negative row, so only the upper end needs checking; this catches an
    // index kept from a longer list.
    if (!index.isValid() || index.row() >= m_requests.size())
        return {};
    const ClassChangeRequestModel& request = m_requests.at(index.row());
    if (index.column() == RequestColumn) {
        switch (role) {
        case Qt::DisplayRole:
        case directoryrow::TitleRole:
            return title(request);
        case Qt::ToolTipRole: {
            QStringList lines{title(request), subtitle(request), request.schoolName, request.branchName};
            // Empty lines are dropped before joining: a request with a school but no campus gives
            // three lines, not a blank fourth.
            lines.removeAll(QString());
            return lines.join(QLatin1Char('\n'));
        }
        case PaintedRowDelegate::FreeTextRole:
            // The class and the request's message give way; who asked stays whole.
            return true;
        case directoryrow::SubtitleRole:
            return subtitle(request);
        // The school the request comes from, over its campus.
        case directoryrow::DetailTitleRole:
            return request.schoolName;
        case directoryrow::DetailSubtitleRole:
            return request.branchName;
        case directoryrow::AvatarGlyphRole:
            return QStringLiteral("school");
        case directoryrow::AvatarColorRole:
            // Taken from the current theme on each call, so a repaint after a theme change picks
            // up the new colours.
            return AppTheme::current().primaryContainer;
        case directoryrow::AvatarInkRole:
            return AppTheme::current().onPrimaryContainer;
        default:
            return {};
        }
    }
    if (index.column() == StatusColumn) {
        switch (role) {
        case Qt::DisplayRole:
            return display::statusWords(request.status);
        case Qt::ToolTipRole:
            // The tooltip keeps the status exactly as received, next to the worded form in the
            // cell.
            return request.status;
        case dialogchrome::ChipMeaningRole:
            // Stored as a plain int, so whoever reads this role has to cast it back to
            // StatusMeaning.
            return static_cast<int>(meaningOf(request.status));
        default:
            return {};
        }
    }
    return {};
}

QVariant ChangeRequestsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == RequestColumn)
        return QStringLiteral("Request");
    if (section == StatusColumn)
        return QStringLiteral("Status");
    return {};
}
