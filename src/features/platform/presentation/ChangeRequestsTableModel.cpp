#include "features/platform/presentation/ChangeRequestsTableModel.h"

#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/DirectoryRowDelegate.h"

namespace {
const QColor kRequestAmber = QColor::fromRgba(0xFFFFC107);
const QColor kRequestGreen = QColor::fromRgba(0xFF2E7D32);
const QColor kRequestRed = QColor::fromRgba(0xFFD32F2F);
const QColor kRequestGrey = QColor::fromRgba(0xFF757575);
const QColor kRequestIndigo = QColor::fromRgba(0xFF3F51B5);
const QColor kRequestIndigoGround = QColor::fromRgba(0xFFE8EAF6);
} // namespace

ChangeRequestsTableModel::ChangeRequestsTableModel(QObject* parent)
    : QAbstractTableModel(parent) {}

void ChangeRequestsTableModel::setRequests(QList<ClassChangeRequestModel> requests) {
    beginResetModel();
    m_requests = std::move(requests);
    endResetModel();
}

QString ChangeRequestsTableModel::title(const ClassChangeRequestModel& request) {
    const QString className =
        request.academicClassName.isEmpty() ? QStringLiteral("Class Change") : request.academicClassName;
    return className + QStringLiteral(" · ") + request.message;
}

QString ChangeRequestsTableModel::subtitle(const ClassChangeRequestModel& request) {
    return QStringLiteral("Requested by: ") + request.requestedByName + QStringLiteral(" · Status: ") +
           request.status;
}

QColor ChangeRequestsTableModel::chipForeground(const QString& status) {
    const QString state = status.toUpper();
    if (state == QLatin1String("PENDING"))
        return kRequestAmber;
    if (state == QLatin1String("RESOLVED") || state == QLatin1String("APPLIED"))
        return kRequestGreen;
    if (state == QLatin1String("REJECTED"))
        return kRequestRed;
    return kRequestGrey;
}

QColor ChangeRequestsTableModel::chipBackground(const QString& status) {
    QColor tint = chipForeground(status);
    tint.setAlphaF(0.12);
    return tint;
}

int ChangeRequestsTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_requests.size());
}

int ChangeRequestsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ChangeRequestsTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_requests.size())
        return {};
    const ClassChangeRequestModel& request = m_requests.at(index.row());
    if (index.column() == RequestColumn) {
        switch (role) {
        case Qt::DisplayRole:
        case directoryrow::TitleRole:
            return title(request);
        case Qt::ToolTipRole:
            return title(request) + QLatin1Char('\n') + subtitle(request);
        case PaintedRowDelegate::FreeTextRole:
            // The class and the request's message give way; who asked and the status stay whole.
            return true;
        case directoryrow::SubtitleRole:
            return subtitle(request);
        case directoryrow::AvatarGlyphRole:
            return QStringLiteral("school");
        case directoryrow::AvatarColorRole:
            return kRequestIndigoGround;
        case directoryrow::AvatarInkRole:
            return kRequestIndigo;
        default:
            return {};
        }
    }
    if (index.column() == StatusColumn) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return request.status;
        case dialogchrome::ChipForegroundRole:
            return chipForeground(request.status);
        case dialogchrome::ChipBackgroundRole:
            return chipBackground(request.status);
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
