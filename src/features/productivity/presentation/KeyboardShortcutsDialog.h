#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

// The keyboard cheat sheet: a fixed text of the application's key chords in four sections. It does
// not read the shell's bindings, which are a subset of what it lists.
class KeyboardShortcutsDialog final : public QDialog {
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

    // Opens window-modal over `parent` without blocking; deleted when closed.
    static KeyboardShortcutsDialog* show(QWidget* parent);

private:
    explicit KeyboardShortcutsDialog(QWidget* parent);
};
