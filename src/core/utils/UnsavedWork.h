#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// Edits a page holds that are saved nowhere yet, such as a register marked but not saved. A school
// switch would drop them with the page's rows, so the switch asks pending() first and goes ahead only
// once the user has chosen to discard them. A page marks its edits while it holds them and clears the
// mark once they are saved or dropped; a page that goes takes its mark with it.
class UnsavedWork final {
public:
    UnsavedWork() = delete;

    // `owner` holds unsaved edits, named by `what` in the user's words; marking again renames them.
    static void mark(const QObject* owner, const QString& what);
    static void clear(const QObject* owner);

    // What each owner still holds, oldest mark first.
    static QStringList pending();
};
