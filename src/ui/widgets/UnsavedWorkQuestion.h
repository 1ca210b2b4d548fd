#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

class QWidget;
class UnsavedWork;

// The one question asked before edits saved nowhere are dropped: "Discard unsaved changes?", what
// is not saved and what `action` would do to it ("Switching to South School", "Changing the class"),
// with "Keep editing" and "Discard changes". True when there is nothing to lose or the user chose to
// discard; false keeps everything as it was.
namespace unsavedwork {

// Asks about `edits` (as UnsavedWork::unsavedEdits names them) over `anchor`'s window.
QCoro::Task<bool> mayDiscard(QWidget* anchor, QStringList edits, QString action);
// Asks about the edits `work` holds, over `anchor`'s window.
QCoro::Task<bool> mayDiscard(QWidget* anchor, const UnsavedWork& work, QString action);
// Asks about every page and open dialog of `anchor`'s window that holds unsaved edits.
QCoro::Task<bool> mayDiscardAll(QWidget* anchor, QString action);

} // namespace unsavedwork
