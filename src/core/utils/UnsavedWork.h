#pragma once

#include "core/utils/KeptEdits.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QObject;

// Edits a page or an open dialog holds that are saved nowhere yet, such as a register marked but not
// saved. Whatever would drop them (a school switch, signing out, closing the window, another choice
// of the page) asks the holders first and goes ahead only once the user has chosen to discard them.
// A page or dialog takes part by deriving from this beside QWidget (QObject first): it is asked, it
// never reports to a list of its own accord.
class UnsavedWork {
public:
    virtual ~UnsavedWork();

    // Some edit differs from what was read or last saved.
    virtual bool isModified() const = 0;
    // What is not saved, in the user's words ("the marks of the Grade 10 - Section A register for
    // Mon, Mar 16, 2026").
    virtual QString unsavedEdits() const = 0;

    // The edits in a form that outlives this holder, for a session the server ends under it; none
    // when they cannot be kept that way. Asked only while isModified().
    virtual std::optional<KeptEdits> keptEdits() const { return std::nullopt; }
    // Puts edits of this holder's kind, kept from an ended session of the same user and school,
    // back in place; false when they are not of its kind and it leaves them.
    virtual bool takeBack(const KeptEdits& edits);

    // What `root` and every object under it that holds unsaved edits names, in the tree's order.
    static QStringList heldUnder(const QObject* root);
    // The unsaved edits under `root` that can be kept past their holders, in the tree's order.
    static QList<KeptEdits> keptUnder(const QObject* root);

protected:
    UnsavedWork() = default;
    UnsavedWork(const UnsavedWork&) = default;
    UnsavedWork& operator=(const UnsavedWork&) = default;
};
