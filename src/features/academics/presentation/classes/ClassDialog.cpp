/*
 * Gathers the name, code, sequence and campuses of a new class and sends them as one create call.
 * The role is read from the page at construction and kept, so the notice, the campus boxes and the
 * later messages agree with each other. Ticks are mirrored into m_branches as they happen, and
 * submit() reads that list and not the boxes. The values sent also make up the entries from which
 * the request's key is taken.
 */
#include "features/academics/presentation/classes/ClassDialog.h"

#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/presentation/ClassesPage.h"
#include "features/academics/presentation/classes/CreateOutcome.h"
#include "features/academics/presentation/classes/FormFields.h"
#include "ui/theme/StatusTone.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/DialogChrome.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// The base class is initialised first, so the title and button text ask the page for the role: the
// members that hold it are not set yet.
ClassDialog::ClassDialog(ClassesPage* page)
    : FormDialog(page,
                 page->isBranchAdmin() ? QStringLiteral("Request New Class")
                                       : QStringLiteral("Create Academic Class"),
                 new QWidget,
                 page->isBranchAdmin() ? QStringLiteral("Submit for Approval")
                                       : QStringLiteral("Create Class"))
    , m_page(page)
    , m_schoolAdmin(page->isSchoolAdmin())
    , m_branchAdmin(page->isBranchAdmin()) {
    setObjectName(QStringLiteral("ClassDialog"));
    QWidget* form = content();
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (m_branchAdmin) {
        auto* notice = dialogchrome::textLabel(
            QStringLiteral("Notice: Classes created by Branch Admins are created in PENDING status and "
                           "automatically submitted to School Admin for verification."),
            form);
        notice->setObjectName(QStringLiteral("pendingNotice"));
        notice->setWordWrap(true);
        // %1 takes the ground and %2 the ink, which colours both the text and the border.
        themedstyle::set(notice, [](const ThemeColors& theme) {
            const StatusTone pending = statusTone(StatusMeaning::Pending, theme);
            return QStringLiteral("background: %1; color: %2; border: 1px solid %2; "
                                  "border-radius: 8px; padding: 10px;")
                .arg(pending.ground.name(), pending.ink.name());
        });
        column->addWidget(notice);
    }
    m_name = formfields::lineEdit(QStringLiteral("nameField"), {}, QStringLiteral("e.g. Grade 11"), form);
    m_code = formfields::lineEdit(QStringLiteral("codeField"), {}, QStringLiteral("e.g. G11"), form);
    // Starts on 1, the same number submit() falls back to.
    m_sequence = formfields::lineEdit(QStringLiteral("sequenceField"), QStringLiteral("1"),
                                      QStringLiteral("e.g. 11"), form);
    m_sequence->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(formfields::labelled(QStringLiteral("Class Name *"), m_name, form));
    column->addWidget(formfields::labelled(QStringLiteral("Class Code *"), m_code, form));
    column->addWidget(formfields::labelled(QStringLiteral("Academic Sequence *"), m_sequence, form));
    const QList<CampusBranchModel>& campuses = page->campusBranches();
    if (m_schoolAdmin && !campuses.isEmpty()) {
        column->addWidget(dialogchrome::textLabel(
            QStringLiteral("Campus Availability (Multi-Campus Scoping):"), form, 0, 600));
        for (const CampusBranchModel& campus : campuses) {
            const qint64 branchId = campus.id.trimmed().toLongLong();
            auto* box = new QCheckBox(campus.name, form);
            // m_campusBoxes is still empty in the first round alone, so the first campus starts
            // ticked and the others do not.
            box->setChecked(m_campusBoxes.isEmpty());
            // The tick is set before toggled is connected, so the handler does not see it and the
            // branch has to be recorded here.
            if (box->isChecked())
                m_branches.append(branchId);
            connect(box, &QCheckBox::toggled, this,
                    [this, branchId](bool ticked) { onCampusToggled(branchId, ticked); });
            m_campusBoxes.append(box);
            column->addWidget(box);
        }
    }
    // The sequence is not tested, because text that is no whole number still yields a number on
    // sending.
    setValidator(
        [this] { return !m_name->text().trimmed().isEmpty() && !m_code->text().trimmed().isEmpty(); });
    setSubmit([this] { return submit(); });
}

// Removing first keeps an id from appearing twice and puts a campus ticked again last: from 3,
// ticking 5 gives 3, 5; unticking 3 gives 5; ticking 3 again gives 5, 3.
void ClassDialog::onCampusToggled(qint64 branchId, bool ticked) {
    m_branches.removeAll(branchId);
    if (ticked)
        m_branches.append(branchId);
}

QCoro::Task<bool> ClassDialog::submit() {
    if (!m_page || !m_page->repository())
        co_return false;
    QPointer<ClassesPage> page = m_page;
    const QString name = m_name->text().trimmed();
    const QString code = m_code->text().trimmed();
    const int sequence = formfields::wholeNumberOrOne(m_sequence->text());
    const QList<qint64> branches = m_schoolAdmin ? m_branches : QList<qint64>{};
    // Lists the values as they are sent, after trimming and the fallback, so spaces around a name
    // make no difference to the entries. Grade 11, G11 and 11 with campuses 3 and 5 give Grade 11,
    // G11, 11, 3, 5; ticking 5 before 3 gives another order and so other entries.
    QStringList entries{name, code, QString::number(sequence)};
    for (const qint64 branch : branches)
        entries << QString::number(branch);
    const QString key = intentKey().keyFor(entries);
    auto creating = page->repository()->createClass(name, code, sequence, branches, key);
    const QString action = m_branchAdmin ? QStringLiteral("Failed to submit class for approval")
                                         : QStringLiteral("Failed to create class");
    const QString success = m_branchAdmin ? QStringLiteral("Class submitted for School Admin approval.")
                                          : QStringLiteral("Class created successfully.");
    auto finishing = academicwrites::finishCreate<AcademicClassModel>(QPointer<FormDialog>(this), page,
                                                                      std::move(creating), action, success);
    co_return co_await finishing;
}
