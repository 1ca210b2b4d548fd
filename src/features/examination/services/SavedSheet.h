#pragma once

#include "features/examination/domain/models/ExamStudentRow.h"

#include <QList>
#include <QString>

// What a saved marks sheet held, told as the office reads it: the marks typed, not the lines, so a
// sheet saved without a single mark never reads as marks sent.
struct SavedSheet {
    int students = 0; // the sheet's lines
    int marked = 0;   // the lines with a mark

    // The server recorded the sheet.
    QString sentText() const;
    // The sheet waits in the outbox until the server can be reached.
    QString waitingText() const;
    // The sheet is saved and queued here, but the queue could not be read back after the save, so
    // nothing is known of its sending.
    QString uncheckedText() const;
    // The server refused the sheet for `reason`; it stays on this computer.
    QString refusedText(const QString& reason) const;
    // The server may have recorded the sheet: it is kept here to be confirmed.
    QString inDoubtText() const;
    // The server may or may not have recorded the sheet, and it is sent no more.
    QString setAsideText() const;
};

// The rows that hold a mark.
int marksIn(const QList<ExamStudentRow>& rows);
