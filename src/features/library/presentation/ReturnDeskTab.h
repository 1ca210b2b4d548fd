#pragma once

#include "core/network/IntentKey.h"
#include "core/network/ReadState.h"
#include "features/library/data/models/BookIssue.h"
#include "ui/widgets/SnackBar.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class SchoolScope;
class LibraryRemoteRepository;
class LoanDeskReads;
class ProgressRing;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// "Check-In / Return": find a copy's open loan by scan or by hand and record its return with the
// copy's condition. The lookup is a read of its own (LoanDeskReads): the card shows the loan its
// last lookup found (or the loan handed over from the loans list), nothing after one that failed.
// The condition goes back to "GOOD" for every loan shown and after every return.
class ReturnDeskTab final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReturnDeskTab)
public:
    // Looks up through `reads`; records returns through `repository`, which answers null while no
    // library repository is registered.
    ReturnDeskTab(LoanDeskReads& reads, const SchoolScope& school,
                  std::function<LibraryRemoteRepository*()> repository, QWidget* parent = nullptr);

    QLineEdit* returnField() const { return m_returnField; }
    QComboBox* conditionBox() const { return m_condition; }
    QPushButton* confirmButton() const { return m_confirm; }
    // Offered in place of the confirmation while the shown loan's return is in doubt.
    QPushButton* checkAgainButton() const { return m_checkAgain; }
    QFrame* loanCard() const { return m_card; }
    QLabel* borrowerLabel() const { return m_borrower; }
    QString overdueBadgeText() const;
    std::optional<BookIssue> selectedIssue() const;
    QString returnCondition() const;

    void lookupLoan(const QString& text);
    // Shows a loan chosen elsewhere on the desk, ready to be returned.
    void showLoan(const BookIssue& issue);
    void submitReturn();
    void resetForNewSchool();

signals:
    void statusMessage(const QString& message);
    void circulationChanged();

private:
    QCoro::Task<> runLookup(QString text);
    QCoro::Task<> runReturn();
    QCoro::Task<> recheckLoan(BookIssue loan);
    void showCard();
    // A new loan is in the card: the entries made for the one before say nothing about it.
    void resetEntries();
    void updateConfirm();
    // The shown loan's last return may have been recorded, and no read since has said whether.
    bool shownReturnInDoubt() const;
    // The loan's return is no longer in doubt: its warning gives way to the outcome's message.
    void settleDoubt(const QString& outcome, SnackBar::Kind kind);
    LibraryRemoteRepository* repository() const { return m_repository(); }

    LoanDeskReads& m_reads;
    std::function<LibraryRemoteRepository*()> m_repository;
    // A write's answer that comes after a switch to another school is not shown.
    const SchoolScope& m_school;
    QLineEdit* m_returnField;
    QLineEdit* m_remarksField;
    QComboBox* m_condition;
    QPushButton* m_confirm;
    ProgressRing* m_confirmRing;
    QLabel* m_doubtNotice;
    QPushButton* m_checkAgain;
    QFrame* m_card;
    QLabel* m_cardIcon;
    QLabel* m_cardTitle;
    QLabel* m_cardSubtitle;
    QLabel* m_overdueBadge;
    QLabel* m_borrower;
    QLabel* m_issueDate;
    QLabel* m_dueDate;

    const ReadState<std::optional<BookIssue>>* m_loanLookup;
    bool m_isReturning = false;
    // The loan whose return's answer was lost, until a read of the open loans settles it; empty
    // otherwise.
    QString m_doubtfulLoan;
    IntentKey m_intentKey;
    QPointer<SnackBar> m_doubtWarning; // the in-doubt warning of the latest return, while shown
};
