#pragma once

#include "ui/widgets/FormDialog.h"

#include <QPointer>

class ClassesPage;
class QLabel;
class QPlainTextEdit;

// Rejects one pending item ("class", "section", "building", "room", "department") or a class change
// request ("change_request") with an optional note. The note goes out exactly as typed, empty
// included. A rejection the server did not confirm keeps the dialog open with the note and says so
// in red; a confirmed one shows "<kind> rejected." and reloads the page.
class RejectReasonDialog final : public FormDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RejectReasonDialog)

public:
    RejectReasonDialog(ClassesPage* page, QString kind, QString id);

    QString kind() const { return m_kind; }
    QString itemId() const { return m_id; }
    QPlainTextEdit* reasonField() const { return m_reason; }

private:
    QCoro::Task<bool> submit();

    QPointer<ClassesPage> m_page;
    QString m_kind;
    QString m_id;
    QPlainTextEdit* m_reason = nullptr;
};
