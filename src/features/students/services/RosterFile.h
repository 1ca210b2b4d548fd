#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

// "students_roster_yyyyMMdd.csv" for the given day.
QString rosterFileName(const QDate& day);

// Saves the roster's bytes as the server sent them and gives the written file's whole path; throws
// when it cannot be saved.
// The one place the roster download writes, so the download goes through the export pipeline alone.
QCoro::Task<QString> saveRosterFile(QByteArray csv, QString fileName);
