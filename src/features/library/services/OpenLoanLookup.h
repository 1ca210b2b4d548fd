#pragma once

#include "features/library/data/models/BookIssue.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class LibraryRemoteRepository;

// The open loan of the copy a librarian scanned or typed for return: among the open loans the
// server finds for the code, the one whose accession number is the code (any letter case) or whose
// copy id is the code exactly; failing that, a barcode is resolved to its copy and that copy's loan
// taken. None when no open loan is the copy's; a failed read throws.
QCoro::Task<std::optional<BookIssue>> findOpenLoan(LibraryRemoteRepository* library, QString code);
