#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

// "students_roster_yyyyMMdd.csv" for the given day.
QString rosterFileName(const QDate& day);

// Saves the roster the server sent and gives the written file's name; throws when it cannot be saved.
// The one place the roster download writes, so the download goes through the export pipeline alone.
QCoro::Task<QString> saveRosterFile(QByteArray csv, QString fileName);
