#pragma once

#include "core/network/IntentKey.h"
#include "core/network/ReadState.h"
#include "features/library/data/models/BookCopy.h"
#include "features/library/data/models/LibraryMember.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>

class SchoolScope;
class LibraryRemoteRepository;
class LoanDeskReads;
class ProgressRing;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class SummaryCard;

// "Check-Out / Issue": identify a copy and a member by scan or by hand, set the due date and notes,
// and lend. Each lookup is a read of its own (LoanDeskReads): the card shows what its last lookup
// found (nothing after one that failed), a lookup a newer one overtook is dropped, and confirming
// waits until both lookups have answered.
class IssueDeskTab final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IssueDeskTab)
public:
    static constexpr int kLoanDays = 14;
    static constexpr int kLatestDueDays = 90;

    // Looks up through `reads`; lends through `repository`, which answers null while no library
    // repository is registered.
    IssueDeskTab(LoanDeskReads& reads, const SchoolScope& school,
                 std::function<LibraryRemoteRepository*()> repository, QWidget* parent = nullptr);

    QLineEdit* copyField() const { return m_copyField; }
    QLineEdit* memberField() const { return m_memberField; }
    QLineEdit* notesField() const { return m_notesField; }
    QPushButton* confirmButton() const { return m_confirm; }
    // Shows the due day and opens the day picker on it.
    QPushButton* dueButton() const { return m_dueButton; }
    SummaryCard* copyCard() const { return m_copyCard; }
    SummaryCard* memberCard() const { return m_memberCard; }
    std::optional<BookCopy> selectedCopy() const;
    std::optional<LibraryMember> selectedMember() const;
    QDateTime dueDate() const { return m_dueDate; }
    // Local midnight of `day`, as the date picker sets it.
    void setDueDay(QDate day);
    QString daysLabelText() const;

    void lookupCopy(const QString& text);
    void lookupMember(const QString& text);
    void submitIssue();
    // Another school is signed in: forget selections and answers still under way.
    void resetForNewSchool();

signals:
    void statusMessage(const QString& message);
    // A loan was made, or may have been made: the desk's figures and lists are stale.
    void circulationChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> runCopyLookup(QString text);
    QCoro::Task<> runMemberLookup(QString text);
    QCoro::Task<> runIssue();
    // Opens the kit's day picker on the day the button shows.
    QCoro::Task<> pickDueDate();
    void showCopy();
    void showMember();
    void updateConfirm();
    void updateDueDate();
    void resetDueDate();
    LibraryRemoteRepository* repository() const { return m_repository(); }

    LoanDeskReads& m_reads;
    std::function<LibraryRemoteRepository*()> m_repository;
    // A write's answer that comes after a switch to another school is not shown.
    const SchoolScope& m_school;
    QLineEdit* m_copyField;
    QLineEdit* m_memberField;
    QLineEdit* m_notesField;
    QPushButton* m_dueButton;
    QLabel* m_daysLabel;
    QTimer* m_daysTimer; // fires when the days label's count changes, for a desk left open
    QPushButton* m_confirm;
    ProgressRing* m_confirmRing;
    SummaryCard* m_copyCard;
    SummaryCard* m_memberCard;

    const ReadState<std::optional<BookCopy>>* m_copyLookup;
    const ReadState<std::optional<LibraryMember>>* m_memberLookup;
    QDateTime m_dueDate;
    bool m_isIssuing = false;
    IntentKey m_intentKey;
};
