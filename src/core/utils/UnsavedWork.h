#pragma once

#include <QString>
#include <QStringList>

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

    // What `root` and every object under it that holds unsaved edits names, in the tree's order.
    static QStringList heldUnder(const QObject* root);

protected:
    UnsavedWork() = default;
    UnsavedWork(const UnsavedWork&) = default;
    UnsavedWork& operator=(const UnsavedWork&) = default;
};
