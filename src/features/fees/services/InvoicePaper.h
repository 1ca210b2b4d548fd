#pragma once

#include "features/fees/data/models/FeeInvoiceModel.h"

#include <QCoro/QCoroTask>
#include <QString>

class FeeRemoteRepository;
class StudentRemoteRepository;

// Who an invoice's papers name: the admission number and class of its student. An invoice answer
// often leaves them out; the student record holds them.
struct InvoiceStudent {
    QString admissionNumber; // empty when neither the invoice nor the record gives one
    QString className;
    QString section;
};

// An invoice as its papers and its details print it: as the server holds it now (a cancelled or
// settled one shows as such), with its student's particulars.
struct InvoicePaper {
    FeeInvoiceModel invoice;
    InvoiceStudent student;
};

namespace invoicepaper {

// Reads `invoice` again through `fees` (its failure fails the paper: a challan printed from an old
// read could ask a parent to pay what was cancelled since) and takes what it lacks of its student
// from the student record through `students`. A student record that cannot be read leaves those
// particulars unknown. Without a repository, what it would read stays as given.
QCoro::Task<InvoicePaper> read(FeeRemoteRepository* fees, StudentRemoteRepository* students,
                               FeeInvoiceModel invoice);

} // namespace invoicepaper
