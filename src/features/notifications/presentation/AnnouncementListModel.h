/*
 * Declares a flat list model whose own roles give a card painter the texts and the pinned flag of
 * an announcement.
 */
#pragma once

#include "features/notifications/data/models/SchoolAnnouncementModel.h"

#include <QAbstractListModel>
#include <QList>

// The school's announcements as list rows, in the order received.
class AnnouncementListModel final : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AnnouncementListModel)

public:
    // Starts above Qt::UserRole to stay clear of Qt's own roles.
    enum Role { TitleRole = Qt::UserRole + 1, MessageRole, PriorityRole, PinnedRole, DateRole, IssuedByRole };

    explicit AnnouncementListModel(QObject* parent = nullptr);

    void setAnnouncements(QList<SchoolAnnouncementModel> announcements);
    // Puts the announcement at row 0 without sorting or looking for one already held.
    void prepend(const SchoolAnnouncementModel& announcement);
    const QList<SchoolAnnouncementModel>& announcements() const { return m_announcements; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    // Row n is element n.
    QList<SchoolAnnouncementModel> m_announcements;
};
