#pragma once

#include "features/academics/data/models/AcademicClassModel.h"
#include "ui/theme/StatusTone.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>

// The class list of the classes tab as flat rows for one painted view: a tile per class and, under
// an expanded tile, a row per section and the class's action row (when the role offers one).
//
// The first class starts expanded; the others open and close on a click. Expansion is kept across
// reloads by class id.
class ClassListModel final : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClassListModel)

public:
    enum class Kind { Class, Section, Actions };
    enum class Action { Approve, Reject, RequestChanges };
    enum class Approval { Approved, Pending, Rejected };
    enum Role {
        KindRole = Qt::UserRole + 1,
        ClassIdRole,
        SectionIdRole,
        BadgeRole,    // class tile: the code without capital "G"
        SubtitleRole, // class tile: "Campuses: …"; section row: its room
        ApprovalRole, // class tile: Approval as int
        SelectedRole,
        ExpandedRole,
        CapacityRole, // section row
        ActionsRole,  // action row: QList<int> of Action
        BusyRole,     // action row: its class's request is running
    };

    // What decides the rows besides the classes.
    struct Context {
        QString selectedClassId;
        QString selectedSectionId;
        bool schoolAdmin = false;
        bool branchAdmin = false;
        QSet<QString> busyClassIds;
        bool operator==(const Context&) const = default;
    };

    explicit ClassListModel(QObject* parent = nullptr);

    // Rebuilds the rows; nothing happens when neither the classes nor the context changed.
    void setClasses(const QList<AcademicClassModel>& classes, const Context& context);
    void toggleExpanded(int row);
    const AcademicClassModel* classAt(int row) const;

    // The badge text of a class code: every capital "G" removed.
    static QString badgeText(const QString& code);
    static Approval approvalOf(const QString& status);
    static QString approvalText(Approval approval);
    // What an approval means, for its colours.
    static StatusMeaning approvalMeaning(Approval approval);
    // Which actions a class offers to the signed-in user.
    static QList<Action> actionsFor(const AcademicClassModel& model, bool schoolAdmin, bool branchAdmin);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        Kind kind;
        int classIndex;
        int sectionIndex; // -1 for a class tile or an action row
    };
    void rebuild();

    QList<AcademicClassModel> m_classes;
    Context m_context;
    QSet<QString> m_expanded;
    bool m_seeded = false;
    QList<Row> m_rows;
};
