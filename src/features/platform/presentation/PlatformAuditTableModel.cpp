/*
 * Presents platform audit entries as a flat table of action, actor, object and time, replaced as a
 * whole by setLogs(). Each entry is sorted into a class by its module and action text, and that
 * class decides both colours of its action chip. Further roles tell the delegates which texts may
 * be shortened and which second line to draw under the actor.
 */
#include "features/platform/presentation/PlatformAuditTableModel.h"

#include "ui/theme/AppTheme.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/TwoLineCellDelegate.h"

#include <QFont>
#include <QFontDatabase>

PlatformAuditTableModel::PlatformAuditTableModel(QObject* parent)
    : QAbstractTableModel(parent) {}

// The reset around the swap makes views discard their indexes and selection, so none points into
// the old list.
void PlatformAuditTableModel::setLogs(QList<PlatformAuditItem> logs) {
    beginResetModel();
    m_logs = std::move(logs);
    endResetModel();
}

// The security test comes first and wins: module "SECURITY" with action "PAYMENT_VOID" is
// Security, not Payment. The module must match exactly, while the action need only contain the
// word, so "USER_LOGIN" counts too. Both tests are case-sensitive.
PlatformAuditTableModel::RowClass PlatformAuditTableModel::rowClass(const PlatformAuditItem& item) {
    if (item.module == QLatin1String("SECURITY") || item.action.contains(QLatin1String("LOGIN")))
        return RowClass::Security;
    if (item.action.contains(QLatin1String("PAYMENT")))
        return RowClass::Payment;
    return RowClass::Other;
}

// The classes take the theme's roles, so a chip reads on the card of either theme.
QColor PlatformAuditTableModel::chipForeground(RowClass rowClass) {
    const ThemeColors& theme = AppTheme::current();
    switch (rowClass) {
    case RowClass::Security:
        return theme.primary;
    case RowClass::Payment:
        return theme.success;
    case RowClass::Other:
        break;
    }
    return theme.textSecondary;
}

// Derived from the foreground with a low alpha, so a colour changed in chipForeground() changes
// the background along with it.
QColor PlatformAuditTableModel::chipBackground(RowClass rowClass) {
    return AppTheme::withAlpha(chipForeground(rowClass), 31);
}

// An entry without a user name shows the email instead; the cell's tooltip gives the email in
// either case.
QString PlatformAuditTableModel::actor(const PlatformAuditItem& item) {
    return item.userName.isEmpty() ? item.userEmail : item.userName;
}

int PlatformAuditTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_logs.size());
}

int PlatformAuditTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PlatformAuditTableModel::data(const QModelIndex& index, int role) const {
    // isValid() already rules out negative rows, which leaves the upper end to check.
    if (!index.isValid() || index.row() >= m_logs.size())
        return {};
    const PlatformAuditItem& item = m_logs.at(index.row());
    // Each column answers only the roles it names; the others break out to the empty QVariant at
    // the end, which leaves the view to its defaults.
    switch (index.column()) {
    case ActionColumn:
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return item.action;
        if (role == dialogchrome::ChipForegroundRole)
            return chipForeground(rowClass(item));
        if (role == dialogchrome::ChipBackgroundRole)
            return chipBackground(rowClass(item));
        if (role == Qt::FontRole)
            return QFontDatabase::systemFont(QFontDatabase::FixedFont);
        break;
    case ActorColumn:
        if (role == Qt::DisplayRole)
            return actor(item);
        if (role == Qt::ToolTipRole)
            return item.userEmail;
        if (role == TwoLineCellDelegate::SubtitleRole)
            return item.schoolName;
        // The actor and the time tell the entries apart; a long school name gives way.
        if (role == TwoLineCellDelegate::SubtitleFreeTextRole)
            return true;
        break;
    case ObjectColumn:
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return item.objectRepr;
        if (role == PaintedRowDelegate::FreeTextRole)
            return true;
        break;
    case TimeColumn:
        // The cell shows the age of the entry in words, and the tooltip its createdAt value
        // unchanged.
        if (role == Qt::DisplayRole)
            return item.timeAgoFormatted();
        if (role == Qt::ToolTipRole)
            return item.createdAt;
        if (role == Qt::FontRole)
            return TwoLineCellDelegate::subtitleFont(QFont());
        if (role == Qt::ForegroundRole)
            return AppTheme::current().textMuted;
        break;
    default:
        break;
    }
    return {};
}

QVariant PlatformAuditTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Indexed by section, so section 2 gives "Object". A new column needs its title at the same
    // position here, or the lookup below would give a wrong title or read past the array.
    static const char* const titles[] = {"Action", "Actor", "Object", "Time"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(titles[section]) : QString();
}
