/*
 * Collects the name, code, capacity, room and teacher of a new section and creates it under the
 * class that was current when the dialog opened. The class id is copied at construction, so a
 * later selection on the page does not move the section to another class. The validator asks for a
 * name and a code; submit() trims the texts, derives a key from the values it is about to send and
 * passes the creating task to the shared helper with the failure and success messages.
 */
#include "features/academics/presentation/classes/SectionDialog.h"

#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/presentation/ClassesPage.h"
#include "features/academics/presentation/classes/CreateOutcome.h"
#include "features/academics/presentation/classes/FormFields.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr int kDefaultCapacity = 35;

// " 40 " gives 40; an empty text, letters or a number too large for an int give the default of 35.
int capacityOf(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : kDefaultCapacity;
}
} // namespace

// `page` must not be null: its current class is read for the title before the base class is built.
SectionDialog::SectionDialog(ClassesPage* page)
    : FormDialog(page, QStringLiteral("New Section for ") + page->currentClass().name, new QWidget,
                 QStringLiteral("Create Section"))
    , m_page(page)
    , m_classId(page->currentClass().id) {
    setObjectName(QStringLiteral("SectionDialog"));
    QWidget* form = content();
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_name = formfields::lineEdit(QStringLiteral("nameField"), {}, QStringLiteral("e.g. B or Blue"), form);
    m_code = formfields::lineEdit(QStringLiteral("codeField"), {}, QStringLiteral("e.g. 10-B"), form);
    m_capacity =
        formfields::lineEdit(QStringLiteral("capacityField"), QString::number(kDefaultCapacity), {}, form);
    // The hint only suggests a digit keyboard and does not reject other characters; capacityOf()
    // deals with those.
    m_capacity->setInputMethodHints(Qt::ImhDigitsOnly);
    m_room = formfields::lineEdit(QStringLiteral("roomField"), {}, QStringLiteral("e.g. Room 204"), form);
    m_teacher =
        formfields::lineEdit(QStringLiteral("teacherField"), {}, QStringLiteral("e.g. Ms. Sana Iqbal"), form);
    column->addLayout(formfields::pair(formfields::labelled(QStringLiteral("Section Name *"), m_name, form),
                                       formfields::labelled(QStringLiteral("Section Code *"), m_code, form)));
    column->addWidget(formfields::labelled(QStringLiteral("Capacity (Seats) *"), m_capacity, form));
    column->addWidget(formfields::labelled(QStringLiteral("Room / Facility"), m_room, form));
    column->addWidget(formfields::labelled(QStringLiteral("Class Teacher Name"), m_teacher, form));
    // Spaces alone count as empty. The capacity is not checked here because an unreadable one
    // falls back to the default.
    setValidator(
        [this] { return !m_name->text().trimmed().isEmpty() && !m_code->text().trimmed().isEmpty(); });
    setSubmit([this] { return submit(); });
}

QCoro::Task<bool> SectionDialog::submit() {
    if (!m_page || !m_page->repository() || m_classId.isEmpty())
        co_return false;
    QPointer<ClassesPage> page = m_page;
    // Read once, so the key and the request carry the same branch.
    const std::optional<qint64> branch = page->reads().branch();
    const int capacity = capacityOf(m_capacity->text());
    // The key is built from the same values that createSection() gets, so a field added to the
    // request belongs here too. An absent branch goes in as an empty string, which keeps the later
    // values in their places.
    const QString key =
        intentKey().keyFor({m_classId, m_name->text().trimmed(), m_code->text().trimmed(),
                            QString::number(capacity), branch ? QString::number(*branch) : QString(),
                            m_room->text().trimmed(), m_teacher->text().trimmed()});
    auto creating = page->repository()->createSection(
        m_classId, m_name->text().trimmed(), m_code->text().trimmed(), capacity, branch,
        m_room->text().trimmed(), m_teacher->text().trimmed(), key);
    auto finishing = academicwrites::finishCreate<SectionModel>(
        QPointer<FormDialog>(this), page, std::move(creating), QStringLiteral("Failed to create section"),
        QStringLiteral("Section created successfully."));
    co_return co_await finishing;
}
