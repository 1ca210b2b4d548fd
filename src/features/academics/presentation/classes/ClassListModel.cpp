/*
 * Turns the list of classes into flat rows, so that a plain list view can show an expandable tree.
 * Each row holds only its kind and indices into the stored classes, and what a view asks for is
 * read from those classes on demand. The rows therefore depend on the classes, the context and the
 * set of expanded ids, and are rebuilt in one model reset whenever one of these changes. The
 * static helpers map a status to its meaning, text and permitted actions, so painting and row
 * building follow the same rules.
 */
#include "features/academics/presentation/classes/ClassListModel.h"

#include <QStringList>

ClassListModel::ClassListModel(QObject* parent)
    : QAbstractListModel(parent) {}

// The removal is case-sensitive and takes the letter out wherever it stands: "G10" gives "10",
// while "g10" stays as it is and "G" alone gives an empty badge.
QString ClassListModel::badgeText(const QString& code) {
    QString text = code;
    return text.remove(QLatin1Char('G'));
}

// Case does not matter, so "pending" counts as Pending. Whatever is neither pending nor rejected,
// an empty status included, counts as Approved. This decides only how the status is shown:
// actionsFor() asks the class itself.
ClassListModel::Approval ClassListModel::approvalOf(const QString& status) {
    const QString upper = status.toUpper();
    if (upper == QLatin1String("PENDING"))
        return Approval::Pending;
    if (upper == QLatin1String("REJECTED"))
        return Approval::Rejected;
    return Approval::Approved;
}

StatusMeaning ClassListModel::approvalMeaning(Approval approval) {
    switch (approval) {
    case Approval::Pending:
        return StatusMeaning::Pending;
    case Approval::Rejected:
        return StatusMeaning::Refused;
    case Approval::Approved:
        // Approved leaves the switch instead of returning, so a number cast to Approval that
        // matches no enumerator also ends at the result below.
        break;
    }
    return StatusMeaning::Success;
}

QString ClassListModel::approvalText(Approval approval) {
    switch (approval) {
    case Approval::Pending:
        return QStringLiteral("Pending Review");
    case Approval::Rejected:
        return QStringLiteral("Rejected");
    case Approval::Approved:
        break;
    }
    return QStringLiteral("Approved");
}

// The two rules exclude each other by the order of the checks. A user with both roles gets Approve
// and Reject on a pending class, and Request Changes on an approved one, because the first rule
// then does not match. An empty list means that the class gets no action row.
QList<ClassListModel::Action> ClassListModel::actionsFor(const AcademicClassModel& model, bool schoolAdmin,
                                                         bool branchAdmin) {
    if (schoolAdmin && model.isPending())
        return {Action::Approve, Action::Reject};
    if (branchAdmin && model.isApproved())
        return {Action::RequestChanges};
    return {};
}

void ClassListModel::setClasses(const QList<AcademicClassModel>& classes, const Context& context) {
    // A reset makes views drop their selection and current index, so a reload that brings the same
    // data must not cause one. Until the first class has been seeded, each call goes on to the
    // rebuild.
    if (m_seeded && classes == m_classes && context == m_context)
        return;
    m_classes = classes;
    m_context = context;
    // Seeding happens once, with the first list that is not empty. Were it repeated, a first class
    // the user has closed would open again on the next reload.
    if (!m_seeded && !m_classes.isEmpty()) {
        m_expanded.insert(m_classes.first().id);
        m_seeded = true;
    }
    rebuild();
}

void ClassListModel::toggleExpanded(int row) {
    const AcademicClassModel* model = classAt(row);
    // Section and action rows also lead to a class through classAt(), so the kind has to be
    // checked here to let only the class tile toggle.
    if (!model || m_rows.at(row).kind != Kind::Class)
        return;
    // remove() tells whether the id was in the set. If it was, the class is now closed; if not, it
    // is opened.
    if (!m_expanded.remove(model->id))
        m_expanded.insert(model->id);
    rebuild();
}

// Each kind of row answers with the class it belongs to. The pointer refers into m_classes, so it
// must not be kept across a setClasses() call, which replaces that list.
const AcademicClassModel* ClassListModel::classAt(int row) const {
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    return &m_classes.at(m_rows.at(row).classIndex);
}

// Rows follow the order of the classes. For example, an open pending class with two sections
// followed by a closed class gives a school administrator five rows: class, section, section,
// actions, class.
void ClassListModel::rebuild() {
    beginResetModel();
    m_rows.clear();
    for (int index = 0; index < m_classes.size(); ++index) {
        const AcademicClassModel& model = m_classes.at(index);
        m_rows.append({Kind::Class, index, -1});
        if (!m_expanded.contains(model.id))
            continue;
        for (int section = 0; section < model.sections.size(); ++section)
            m_rows.append({Kind::Section, index, section});
        if (!actionsFor(model, m_context.schoolAdmin, m_context.branchAdmin).isEmpty())
            m_rows.append({Kind::Actions, index, -1});
    }
    endResetModel();
}

int ClassListModel::rowCount(const QModelIndex& parent) const {
    // A list has no children, so a valid parent must answer 0.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant ClassListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows.at(index.row());
    const AcademicClassModel& model = m_classes.at(row.classIndex);
    const bool classSelected = model.id == m_context.selectedClassId;
    switch (row.kind) {
    case Kind::Class:
        switch (role) {
        case KindRole:
            return static_cast<int>(Kind::Class);
        case Qt::DisplayRole:
            return model.name;
        case ClassIdRole:
            return model.id;
        case BadgeRole:
            return badgeText(model.code);
        case SubtitleRole: {
            // An empty subtitle makes the tile leave out the campuses line and its height, which
            // is what users other than school administrators get.
            if (!m_context.schoolAdmin || model.branchesDetails.isEmpty())
                return QString();
            QStringList names;
            for (const auto& detail : model.branchesDetails) {
                const auto name = detail.is_object() ? detail.find("name") : detail.end();
                // The end check has to come before the dereference. A branch without a textual
                // name adds an empty string, so the number of entries still equals the number of
                // branches.
                names << (name != detail.end() && name->is_string()
                              ? QString::fromStdString(name->get<std::string>())
                              : QString());
            }
            return QStringLiteral("Campuses: ") + names.join(QStringLiteral(", "));
        }
        case ApprovalRole:
            return static_cast<int>(approvalOf(model.approvalStatus));
        case SelectedRole:
            return classSelected;
        case ExpandedRole:
            return m_expanded.contains(model.id);
        default:
            return {};
        }
    case Kind::Section: {
        const SectionModel& section = model.sections.at(row.sectionIndex);
        switch (role) {
        case KindRole:
            return static_cast<int>(Kind::Section);
        case Qt::DisplayRole:
            return QStringLiteral("Section ") + section.name;
        case ClassIdRole:
            return model.id;
        case SectionIdRole:
            return section.id;
        case SubtitleRole:
            return section.room;
        case CapacityRole:
            return section.capacity;
        case SelectedRole:
            // Both ids must match, so a section is not highlighted while another class is the
            // selected one.
            return classSelected && section.id == m_context.selectedSectionId;
        default:
            return {};
        }
    }
    case Kind::Actions:
        switch (role) {
        case KindRole:
            return static_cast<int>(Kind::Actions);
        case ClassIdRole:
            return model.id;
        case ActionsRole: {
            QList<int> actions;
            for (const Action action : actionsFor(model, m_context.schoolAdmin, m_context.branchAdmin))
                actions << static_cast<int>(action);
            // The variant holds exactly a QList<int>, the type the delegate takes out again with
            // value<QList<int>>(). Another type here would make it read an empty list.
            return QVariant::fromValue(actions);
        }
        case BusyRole:
            return m_context.busyClassIds.contains(model.id);
        default:
            return {};
        }
    }
    return {};
}
