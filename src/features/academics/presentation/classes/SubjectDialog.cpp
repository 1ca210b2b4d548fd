/*
 * Collects a new subject's name, code, type and description and sends them to the repository. The
 * constructor builds the form and hands FormDialog two callbacks, one that judges whether the
 * input is complete and one that starts submit(). submit() takes its values from the widgets
 * before the request is made, then leaves the waiting and the reporting to finishCreate.
 */
#include "features/academics/presentation/classes/SubjectDialog.h"

#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/presentation/ClassesPage.h"
#include "features/academics/presentation/classes/CreateOutcome.h"
#include "features/academics/presentation/classes/FormFields.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/TextBoxLines.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
const QString kCreateSubjectFailed = QStringLiteral("Failed to create subject");
}

SubjectDialog::SubjectDialog(ClassesPage* page)
    : FormDialog(page, QStringLiteral("New Curriculum Subject"), new QWidget, QStringLiteral("Save Subject"))
    , m_page(page) {
    setObjectName(QStringLiteral("SubjectDialog"));
    QWidget* form = content();
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_name =
        formfields::lineEdit(QStringLiteral("nameField"), {}, QStringLiteral("e.g. Computer Science"), form);
    m_code = formfields::lineEdit(QStringLiteral("codeField"), {}, QStringLiteral("e.g. CS-101"), form);
    // The data beside each label is what submit() sends; the labels can be reworded without
    // changing the request.
    m_type = new ChoiceBox(form);
    m_type->setObjectName(QStringLiteral("typeBox"));
    m_type->addItem(QStringLiteral("Core Subject"), QStringLiteral("CORE"));
    m_type->addItem(QStringLiteral("Elective Subject"), QStringLiteral("ELECTIVE"));
    m_type->addItem(QStringLiteral("Optional Subject"), QStringLiteral("OPTIONAL"));
    m_description = new QPlainTextEdit(form);
    m_description->setObjectName(QStringLiteral("descriptionField"));
    // Tab moves to the next field here instead of typing a tab character into the description.
    m_description->setTabChangesFocus(true);
    textbox::holdLines(m_description, 2);
    column->addWidget(formfields::labelled(QStringLiteral("Subject Name *"), m_name, form));
    column->addWidget(formfields::labelled(QStringLiteral("Course Code *"), m_code, form));
    column->addWidget(formfields::labelled(QStringLiteral("Subject Type"), m_type, form));
    column->addWidget(formfields::labelled(QStringLiteral("Description"), m_description, form));
    // Tests the trimmed text, as submit() sends it, so a name or code of spaces alone counts as
    // missing.
    setValidator(
        [this] { return !m_name->text().trimmed().isEmpty() && !m_code->text().trimmed().isEmpty(); });
    setSubmit([this] { return submit(); });
}

QCoro::Task<bool> SubjectDialog::submit() {
    // The page is held weakly and may be gone by now; without it or its repository nothing is sent
    // and the answer is false.
    if (!m_page || !m_page->repository())
        co_return false;
    QPointer<ClassesPage> page = m_page;
    const QString name = m_name->text().trimmed();
    const QString code = m_code->text().trimmed();
    const QString type = m_type->currentData().toString();
    const QString description = m_description->toPlainText().trimmed();
    // The key is asked for with the same trimmed values that are sent, so a retry with nothing
    // changed presents the same list, while a changed field presents another. A field added to the
    // request belongs in this list too.
    const QString key = intentKey().keyFor({name, code, type, description});
    auto creating = page->repository()->createSubject(name, code, type, description, key);
    // The dialog and the page go in as QPointers because either can be destroyed while the request
    // is under way. The task is moved since it cannot be copied.
    auto finishing = academicwrites::finishCreate<SubjectModel>(
        QPointer<FormDialog>(this), page, std::move(creating), kCreateSubjectFailed,
        QStringLiteral("Subject created in catalog."));
    co_return co_await finishing;
}
