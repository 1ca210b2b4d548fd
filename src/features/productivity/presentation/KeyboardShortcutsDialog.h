#pragma once

#include "ui/widgets/OverlayDialog.h"

#include <QList>
#include <QString>
#include <QStringList>

// The keyboard cheat sheet: a fixed text of the application's key chords in four sections. It does
// not read the shell's bindings, which are a subset of what it lists.
class KeyboardShortcutsDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeyboardShortcutsDialog)

public:
    struct Row {
        QStringList keys;
        QString description;
    };
    struct Section {
        QString title;
        QList<Row> rows;
    };
    static const QList<Section>& sections();

    // Opens over `anchor`'s window; Esc, a click outside it and its close button close it.
    static KeyboardShortcutsDialog* show(QWidget* anchor);

private:
    explicit KeyboardShortcutsDialog(QWidget* anchor);
};
