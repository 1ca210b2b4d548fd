#include "features/academics/presentation/classes/AcademicRowsModel.h"

#include "ui/theme/AppTheme.h"
#include "ui/theme/ReadableInk.h"
#include "ui/widgets/DirectoryRowDelegate.h"

namespace {
// A badge in the kind's colour on its faint tint over the card the list is drawn on: the colour is
// kept in hue and moved in lightness until it reads there (the dark theme's card fades it).
readableink::Tinted badgeOf(const QColor& colour) {
    return readableink::tinted(colour, AppTheme::current().card, 40);
}
} // namespace

AcademicRowsModel::AcademicRowsModel(QObject* parent)
    : QAbstractListModel(parent) {}

void AcademicRowsModel::setRows(QList<Row> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int AcademicRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant AcademicRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case directoryrow::TitleRole:
        return row.title;
    case directoryrow::AvatarTextRole:
        return row.avatarText;
    case directoryrow::AvatarColorRole:
        return badgeOf(row.color).ground;
    case directoryrow::AvatarInkRole:
        return badgeOf(row.color).ink;
    case directoryrow::TitleBadgeRole:
        return row.badge.isEmpty() ? QVariant() : QVariant(row.badge);
    case directoryrow::SubtitleRole:
        return row.subtitle;
    case directoryrow::PillTextRole:
        return row.pill.isEmpty() ? QVariant() : QVariant(row.pill);
    case directoryrow::PillColorRole:
        return row.pillColor;
    default:
        return {};
    }
}
