#pragma once

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

class StudentRemoteRepository;

// What came of a roster download, in the words the page shows.
struct RosterDownloaded {
    bool saved = false;
    QString message;
};

// Downloads the class roster as the server sends it and saves it under the name of `day` (see
// RosterFile). Never fails: an empty roster, a failed read or a failed save is an outcome that was
// not saved.
QCoro::Task<RosterDownloaded> downloadRoster(StudentRemoteRepository* students, QDate day);
