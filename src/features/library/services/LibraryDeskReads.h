#pragma once

#include "core/network/PageReads.h"
#include "core/network/ReadState.h"
#include "features/library/data/models/BookCopy.h"
#include "features/library/data/models/BookIssue.h"
#include "features/library/data/models/LibraryDashboardMetrics.h"
#include "features/library/data/models/LibraryFine.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

class LibraryRemoteRepository;

// What the circulation desk shows of the server, each in its own read state: the six figures, the
// open loans, the catalogue's copies and the fines. A read takes the filters as they stand when it
// starts; only the newest answer of each read lands, and a failure is told as the desk words it
// (libraryFailureReason). Without a library repository every read fails as this computer's failure.
class LibraryDeskReads final : public PageReads {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LibraryDeskReads)
public:
    // The open loans with the filter they were read with, so that no loans names its own filter.
    struct Loans {
        QList<BookIssue> loans;
        bool overdueOnly = false;
    };
    explicit LibraryDeskReads(LibraryRemoteRepository* library, QObject* parent = nullptr);

    const ReadState<LibraryDashboardMetrics>* metrics() const { return m_metrics; }
    const ReadState<Loans>* loans() const { return m_loans; }
    const ReadState<QList<BookCopy>>* copies() const { return m_copies; }
    const ReadState<QList<LibraryFine>>* fines() const { return m_fines; }
    // The fines read, each naming its member: a fine whose answer gave only the member's number takes
    // the name a loan of that member gave. A name no answer gave stays unknown.
    QList<LibraryFine> namedFines() const;

    // What the loans and the catalogue are read with; a change takes effect with the next read.
    void setLoanSearch(const QString& text) { m_loanSearch = text; }
    void setShowOverdueOnly(bool overdueOnly) { m_showOverdueOnly = overdueOnly; }
    void setCatalogSearch(const QString& text) { m_catalogSearch = text; }

    // Each reads once more; true when its answer landed.
    QCoro::Task<bool> readMetrics();
    QCoro::Task<bool> readLoans();
    QCoro::Task<bool> readCatalog();
    QCoro::Task<bool> readFines();
    // Starts the four reads together, the figures first.
    void readAll();
    // The figures' Retry: reads the figures again, and with them each list whose last read failed,
    // so the loans and fines agree with the figures that count them.
    void retryFigures();

private:
    LibraryRemoteRepository* m_library;
    ReadState<LibraryDashboardMetrics>* m_metrics;
    ReadState<Loans>* m_loans;
    ReadState<QList<BookCopy>>* m_copies;
    ReadState<QList<LibraryFine>>* m_fines;
    QString m_loanSearch;
    bool m_showOverdueOnly = false;
    QString m_catalogSearch;
};
