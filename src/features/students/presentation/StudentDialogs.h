#pragma once

#include "core/network/IntentKey.h"
#include "core/network/ReadState.h"
#include "features/students/data/models/StudentRemoteModels.h"
#include "features/students/domain/StudentClassChoice.h"
#include "ui/widgets/OverlayDialog.h"

#include <QList>
#include <nlohmann/json.hpp>

class ChoiceBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// A text field of a student form with its label and, under it, the "Required" note.
struct StudentFormField {
    QLineEdit* edit = nullptr;
    QLabel* required = nullptr; // none for optional fields
};

// What the enrol and edit sheets share: a form that checks its required fields only when the
// confirm button is pressed, and a busy state that keeps the button disabled while the request runs.
class StudentFormDialog : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StudentFormDialog)

public:
    QPushButton* confirmButton() const { return m_confirm; }
    QLineEdit* field(const QString& label) const;
    QComboBox* choice(const QString& label) const;
    bool isShowingRequired(const QString& label) const;
    // While busy the confirm button is disabled, so a second press sends nothing.
    void setBusy(bool busy);
    // The key for sending `body` now: the same entries retried after an outcome in doubt keep their
    // key, so the retry is not a second write; corrected entries are a new write.
    QString idempotencyKeyFor(const nlohmann::ordered_json& body) {
        return m_intentKey.keyFor({QString::fromStdString(body.dump())});
    }
    // A refusal or a recorded write ends the intent; in doubt, it stays.
    void settleKey(WriteResult result) { m_intentKey.settle(result); }

signals:
    // The form passed its checks; the body holds the keys the server expects, in order.
    void submitted(const nlohmann::ordered_json& body);

protected:
    StudentFormDialog(const QString& glyph, const QString& title, QWidget* anchor);

    QLineEdit* addField(QGridLayout* grid, int row, int column, const QString& label, bool required,
                        const QString& text = {});
    QComboBox* addChoice(QGridLayout* grid, int row, int column, const QString& label);
    void addActions(const QString& confirmText);
    virtual nlohmann::ordered_json body() const = 0;

private:
    bool validate();

    QList<QPair<QString, StudentFormField>> m_fields;
    QList<QPair<QString, QComboBox*>> m_choices;
    QPushButton* m_confirm = nullptr;
    IntentKey m_intentKey;
};

// "Enroll New Student (Live Server)".
class EnrollStudentDialog final : public StudentFormDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EnrollStudentDialog)

public:
    // Its class picker follows `classes`, the page's read of the school's classes: it says while they
    // are read or could not be, and fills when a later read lands.
    EnrollStudentDialog(const ReadState<QList<StudentClassChoice>>* classes, QWidget* anchor);

    // "ADM-" and the millisecond clock without its first seven digits.
    static QString admissionNumberFor(qint64 millisecondsSinceEpoch);

protected:
    nlohmann::ordered_json body() const override;

private:
    // The classes as their read stands; the chosen class stays chosen while it is listed.
    void fillClasses();

    QPointer<const ReadState<QList<StudentClassChoice>>> m_classes;
    ChoiceBox* m_classBox = nullptr;
};

// "Edit Student: " and the student's name; sends only the fields it shows.
class EditStudentDialog final : public StudentFormDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditStudentDialog)

public:
    EditStudentDialog(const StudentRemoteModel& student, QWidget* anchor);

protected:
    nlohmann::ordered_json body() const override;

private:
    QString m_status;
};

// The read-only profile of one student.
class StudentDetailsDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StudentDetailsDialog)

public:
    StudentDetailsDialog(const StudentRemoteModel& student, QWidget* anchor);

    // The value shown beside a label.
    QString valueOf(const QString& label) const;
};

// The student status codes and their labels, in the order the filters and the edit sheet offer them.
const QList<QPair<QString, QString>>& studentStatusChoices();

// The gender codes and their words, in the order the enrol sheet offers them.
const QList<QPair<QString, QString>>& studentGenderChoices();
// The word for a gender code or word in any case ("M" or "male" gives "Male"); any other text as
// it came.
QString studentGenderWord(const QString& gender);
