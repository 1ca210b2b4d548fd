/*
 * Takes a copy's code, has it looked up as an open loan, shows that loan in a card and records its
 * return. The lookup's state in the desk reads is the one source for the card: showCard follows
 * its change signal, and selectedIssue reads the same state. A return ends as recorded, refused or
 * in doubt; a doubtful one hides the confirm button and starts recheckLoan, which looks for the
 * loan among the open ones. The slow steps are coroutines on a widget that may be gone, or showing
 * something else, when they resume, so they check this before touching members.
 */
#include "features/library/presentation/ReturnDeskTab.h"

#include "core/network/WriteInFlight.h"
#include "core/utils/Bracketed.h"
#include "core/utils/DisplayText.h"
#include "features/auth/domain/SignedInSchool.h"
#include "features/library/data/repositories/LibraryRemoteRepository.h"
#include "features/library/services/LoanDeskReads.h"
#include "ui/school/SchoolScope.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/StatusTone.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/MnemonicText.h"
#include "ui/widgets/ProgressRing.h"
#include "ui/widgets/SnackBar.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kGood = QStringLiteral("GOOD");

// A grey label over a value, for the loan card's row of three.
QLabel* labelledValue(QHBoxLayout* row, const QString& label) {
    // The labels are made without a parent; they get one when the row joins the card's layout,
    // which is already installed on the card. The caller keeps only the value label, to fill it
    // later.
    auto* column = new QVBoxLayout;
    auto* name = new QLabel(label);
    themedstyle::set(name, [](const ThemeColors& theme) {
        return QStringLiteral("color: %1;").arg(AppTheme::css(theme.textMuted));
    });
    auto* value = new QLabel;
    value->setStyleSheet(QStringLiteral("font-weight: bold;"));
    column->addWidget(name);
    column->addWidget(value);
    row->addLayout(column, 1);
    return value;
}
} // namespace

ReturnDeskTab::ReturnDeskTab(LoanDeskReads& reads, const SchoolScope& school,
                             std::function<LibraryRemoteRepository*()> repository, QWidget* parent)
    : QWidget(parent)
    , m_reads(reads)
    , m_repository(std::move(repository))
    , m_school(school)
    , m_returnField(new QLineEdit)
    , m_remarksField(new QLineEdit)
    , m_condition(new ChoiceBox)
    , m_confirm(new QPushButton(withLiteralAmpersands(QStringLiteral("Confirm Book Return & Restock Copy"))))
    , m_confirmRing(new ProgressRing(16, &ThemeColors::onPrimary))
    , m_doubtNotice(new QLabel(QStringLiteral("The return may have been recorded. Check the loan's status "
                                              "before returning it again.")))
    , m_checkAgain(new QPushButton(QStringLiteral("Check Loan Status")))
    , m_card(new QFrame)
    , m_cardIcon(new QLabel)
    , m_cardTitle(new QLabel)
    , m_cardSubtitle(new QLabel)
    , m_overdueBadge(new QLabel)
    , m_loanLookup(reads.loanLookup()) {
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Scan Book Accession or Barcode for Return"));
    heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
    layout->addWidget(heading);
    auto* searchRow = new QHBoxLayout;
    m_returnField->setPlaceholderText(
        QStringLiteral("Scan or enter copy Accession # / Barcode to check-in..."));
    m_returnField->setClearButtonEnabled(true);
    auto* find = new QPushButton(QStringLiteral("Find Loan"));
    searchRow->addWidget(m_returnField, 1);
    searchRow->addWidget(find);
    layout->addLayout(searchRow);

    m_card->setObjectName(QStringLiteral("loanCard"));
    auto* card = new QVBoxLayout(m_card);
    auto* head = new QHBoxLayout;
    head->addWidget(m_cardIcon);
    auto* titles = new QVBoxLayout;
    m_cardTitle->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
    themedstyle::set(m_cardSubtitle, [](const ThemeColors& theme) {
        return QStringLiteral("color: %1;").arg(AppTheme::css(theme.textMuted));
    });
    titles->addWidget(m_cardTitle);
    titles->addWidget(m_cardSubtitle);
    head->addLayout(titles, 1);
    themedstyle::set(m_overdueBadge,
                     [](const ThemeColors& theme) { return statusTone(u"OVERDUE", theme).chipStyleSheet(); });
    head->addWidget(m_overdueBadge, 0, Qt::AlignVCenter);
    card->addLayout(head);
    auto* facts = new QHBoxLayout;
    // The borrower by name with the member number; a long name wraps, the number stays whole.
    m_borrower = labelledValue(facts, QStringLiteral("Borrower"));
    m_borrower->setWordWrap(true);
    // These three labels are not in the initializer list, so they must be set before the lookup's
    // signal is connected: showCard writes to them.
    m_issueDate = labelledValue(facts, QStringLiteral("Issue Date"));
    m_dueDate = labelledValue(facts, QStringLiteral("Due Date"));
    card->addLayout(facts);
    card->addWidget(new QLabel(QStringLiteral("Book Condition upon Check-In:")));
    // "Good" has to stay the first entry, because resetEntries goes back to index 0. The code sent
    // to the server is the item's data, not its visible text.
    m_condition->addItem(QStringLiteral("Good (Standard)"), kGood);
    m_condition->addItem(QStringLiteral("Fair (Minor Wear)"), QStringLiteral("FAIR"));
    m_condition->addItem(QStringLiteral("Poor (Significant Wear)"), QStringLiteral("POOR"));
    m_condition->addItem(QStringLiteral("Damaged (Requires Assessment)"), QStringLiteral("DAMAGED"));
    card->addWidget(m_condition);
    m_remarksField->setPlaceholderText(QStringLiteral("Return Remarks (Optional)"));
    card->addWidget(m_remarksField);
    // A layout inside the button puts the ring at its left edge, where it can turn while the
    // button's own icon is taken away.
    auto* confirmLayout = new QHBoxLayout(m_confirm);
    confirmLayout->setContentsMargins(12, 0, 0, 0);
    confirmLayout->addWidget(m_confirmRing);
    confirmLayout->addStretch();
    m_confirmRing->hide();
    m_confirm->setMinimumHeight(44);
    themedstyle::set(m_confirm, [](const ThemeColors& theme) {
        return QStringLiteral("QPushButton { background: %1; color: white; }")
            .arg(AppTheme::css(theme.success));
    });
    card->addWidget(m_confirm);
    m_doubtNotice->setWordWrap(true);
    themedstyle::set(m_doubtNotice, [](const ThemeColors& theme) {
        return QStringLiteral("color: %1;").arg(AppTheme::css(statusTone(StatusMeaning::Pending, theme).ink));
    });
    card->addWidget(m_doubtNotice);
    m_checkAgain->setMinimumHeight(44);
    m_checkAgain->setIcon(AppIcons::icon(QStringLiteral("refresh"), &ThemeColors::primary));
    card->addWidget(m_checkAgain);
    layout->addWidget(m_card);
    layout->addStretch();
    m_card->hide();

    connect(m_returnField, &QLineEdit::returnPressed, this, [this] { lookupLoan(m_returnField->text()); });
    connect(find, &QPushButton::clicked, this, [this] { lookupLoan(m_returnField->text()); });
    connect(m_confirm, &QPushButton::clicked, this, &ReturnDeskTab::submitReturn);
    // The loan is read at the click, not when connecting, so the check is for the loan in the card
    // at that moment.
    connect(m_checkAgain, &QPushButton::clicked, this, [this] {
        if (const std::optional<BookIssue> loan = selectedIssue())
            recheckLoan(*loan);
    });
    connect(m_loanLookup, &ReadStatus::changed, this, &ReturnDeskTab::showCard);
    // The check for an open loan changes no loan data, so only the buttons follow it, not the
    // whole card.
    connect(reads.openCheck(), &ReadStatus::changed, this, &ReturnDeskTab::updateConfirm);
    // Brings the parts that start out visible, such as the doubt notice and the check button, in
    // line with the starting state: no doubt and no return under way.
    updateConfirm();
}

// The loan the last lookup found while it stands; none before one, after one that failed or found
// nothing, and after the return.
std::optional<BookIssue> ReturnDeskTab::selectedIssue() const {
    // The read's value is itself optional, so a lookup that found no loan and one that is not
    // known both come out as none. Callers that must tell them apart ask the read for its failure,
    // as runLookup does.
    return m_loanLookup->isKnown() ? *m_loanLookup->value() : std::nullopt;
}

// Visibility is asked relative to the card, so the answer does not depend on whether the tab is on
// screen.
QString ReturnDeskTab::overdueBadgeText() const {
    return m_overdueBadge->isVisibleTo(m_card) ? m_overdueBadge->text() : QString();
}

// An empty code, as when no entry is current, counts as "GOOD", so a return is not sent without a
// condition.
QString ReturnDeskTab::returnCondition() const {
    const QString code = m_condition->currentData().toString();
    return code.isEmpty() ? kGood : code;
}

// Blank input is ignored without a message and leaves the present card alone. Other text is passed
// on untrimmed.
void ReturnDeskTab::lookupLoan(const QString& text) {
    if (!text.trimmed().isEmpty())
        runLookup(text);
}

// The text is taken by value because the coroutine outlives the caller's string; the field may be
// edited or cleared while the lookup runs.
QCoro::Task<> ReturnDeskTab::runLookup(QString text) {
    QPointer<ReturnDeskTab> self(this);
    QCoro::Task<bool> reading = m_reads.lookupLoan(text);
    // The tab can be destroyed during the wait, so the guard is tested before any member is used.
    // A false answer leaves the entries, the doubt and the status message as they are.
    if (!co_await std::move(reading) || !self)
        co_return;
    resetEntries();
    const std::optional<BookIssue> match = selectedIssue();
    // The server lists the loan as open: a return in doubt did not land.
    if (match && match->id == m_doubtfulLoan) {
        m_doubtfulLoan.clear();
        // Clearing the id sends no signal, so the confirm button has to be brought back by hand.
        updateConfirm();
    }
    // Failure is tested first: selectedIssue is empty then too, and the user would otherwise be
    // told that the copy has no loan.
    if (m_loanLookup->failure())
        emit statusMessage(m_loanLookup->failureReason());
    else if (!match)
        emit statusMessage(QStringLiteral("No active loan found for copy: ") + text);
    else
        emit statusMessage(QStringLiteral("Active loan found for \"%1\".").arg(match->bookTitle));
}

// The loan comes from the loans list's good read: it lands as this lookup's answer.
void ReturnDeskTab::showLoan(const BookIssue& issue) {
    // The card is not drawn here; that is left to the lookup's change signal. A doubt about this
    // loan is not cleared either, so picking it from the list again still offers the check and not
    // the confirmation.
    m_reads.takeLoan(issue);
    resetEntries();
}

void ReturnDeskTab::submitReturn() {
    // The button's state is not enough of a guard, since this method is public. A second call
    // during a return, or while the shown loan is in doubt, does nothing.
    if (m_isReturning || shownReturnInDoubt())
        return;
    if (!selectedIssue()) {
        SnackBar::show(this, QStringLiteral("Please select an active loan to return."));
        return;
    }
    runReturn();
}

// Needs a selected loan, which submitReturn has checked: the optional is dereferenced without a
// test. With no repository it ends silently.
QCoro::Task<> ReturnDeskTab::runReturn() {
    LibraryRemoteRepository* library = repository();
    if (!library)
        co_return;
    // Loan, condition and remarks are copied before the wait, because the user can look up another
    // copy or edit the entries meanwhile. The messages and the recheck below must speak of the
    // loan that was sent.
    const BookIssue loan = *selectedIssue();
    const QString condition = returnCondition();
    const QString remarks = m_remarksField->text();
    // The key is asked for with exactly the values that are sent, so it stands for this one return
    // and not merely for the loan.
    const QString key = m_intentKey.keyFor({loan.id, condition, remarks});
    // Remembered before the wait and compared after it, to notice a switch of school in between.
    const qint64 school = m_school.generation();
    const std::optional<QString> madeFor = signedInSchoolId();
    // Lives until the coroutine ends, whichever exit it takes, and so covers the whole wait for
    // the server.
    const WriteInFlight returning(QStringLiteral("the return of \"%1\"").arg(loan.bookTitle), this);
    m_isReturning = true;
    updateConfirm();
    QPointer<ReturnDeskTab> self(this);
    // The exception is kept instead of being handled in the catch block, so that success and
    // failure both pass through the same checks and button update below.
    std::exception_ptr failure;
    try {
        auto returnBookTask = library->returnBook(loan.id, condition, remarks, key, madeFor);
        co_await std::move(returnBookTask);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // This comes before the school check on purpose: after a switch the answer is dropped, but the
    // flag must still fall or the confirm button would stay disabled for the new school.
    m_isReturning = false;
    updateConfirm();
    if (!m_school.isCurrent(school))
        co_return;
    if (failure) {
        const WriteFailure outcome = writeFailureOf(failure);
        m_intentKey.settle(outcome.result);
        QString message = QStringLiteral("Error returning book: ") + outcome.failure.message;
        if (outcome.result == WriteResult::inDoubt) {
            // The same return confirmed again goes with the same key, so the server cannot apply it
            // twice nor refuse it as already returned.
            message += QStringLiteral(" The return may have been recorded; the loans list was reloaded. "
                                      "Check it before confirming again.");
            m_doubtWarning = SnackBar::show(this, message, SnackBar::Kind::Error);
            // The id must be set before updateConfirm, which compares it with the shown loan to
            // swap the confirm button for the check button.
            m_doubtfulLoan = loan.id;
            updateConfirm();
            emit circulationChanged();
            // Started without waiting for it. The loan goes in by value, so the check does not
            // depend on this coroutine's locals.
            recheckLoan(loan);
            co_return;
        }
        // Any other failure leaves the card, the entries and the confirm button in place, so the
        // user can correct something and try again.
        SnackBar::show(this, message, SnackBar::Kind::Error);
        co_return;
    }
    // The return is finished, so the next one must not reuse its key, even for the same copy in
    // the same condition.
    m_intentKey.renew();
    m_doubtfulLoan.clear();
    SnackBar::show(this, QStringLiteral("Success: Return recorded for \"%1\".").arg(loan.bookTitle),
                   SnackBar::Kind::Success);
    m_returnField->clear();
    // Forgetting the lookup leaves no selected loan, which is what takes the card away. The
    // message above uses the local copy and does not need it.
    m_reads.forgetLoanLookup();
    resetEntries();
    emit statusMessage(QStringLiteral("Return processed successfully."));
    emit circulationChanged();
}

// After a return in doubt the loan is looked for again among the open loans: still there, the card
// stays for the same return under the same key; gone, the return landed and the card goes with it.
// Until a read tells which, the card offers this check again, never the return.
QCoro::Task<> ReturnDeskTab::recheckLoan(BookIssue loan) {
    const ReadState<bool>* check = m_reads.openCheck();
    // Only one check runs at a time; a second request is dropped, and updateConfirm keeps the
    // button disabled meanwhile.
    if (check->isReading())
        co_return;
    const qint64 school = m_school.generation();
    QPointer<ReturnDeskTab> self(this);
    QCoro::Task<bool> checking = m_reads.checkStillOpen(loan);
    if (!co_await std::move(checking) || !self)
        co_return;
    // The answer counts only if the card still shows the loan it was asked for. If loan A is being
    // checked and the user looks up loan B, A's answer is dropped here and A stays marked as
    // doubtful, while B can be returned normally.
    if (!m_school.isCurrent(school) || m_isReturning || !selectedIssue() || selectedIssue()->id != loan.id)
        co_return;
    // Unread, the return stays in doubt: the card and the snack bar's warning stand.
    if (check->failure()) {
        emit statusMessage(check->failureReason());
        co_return;
    }
    // Read only after the failure test above, since a failed check has no answer to dereference.
    const bool stillOpen = *check->value();
    m_doubtfulLoan.clear();
    updateConfirm();
    // Key and entries are left alone here, so a new confirmation sends the same loan, condition
    // and remarks unless the user edits them.
    if (stillOpen) {
        settleDoubt(QStringLiteral("Still on loan: \"%1\". Confirm again to send the same return; "
                                   "the server applies it only once.")
                        .arg(loan.bookTitle),
                    SnackBar::Kind::Info);
        co_return;
    }
    // The return landed after all, so this clears up as a successful runReturn does.
    // circulationChanged was already sent when the doubt arose.
    m_intentKey.renew();
    m_returnField->clear();
    m_reads.forgetLoanLookup();
    resetEntries();
    settleDoubt(QStringLiteral("Return confirmed: \"%1\" is no longer on loan.").arg(loan.bookTitle),
                SnackBar::Kind::Success);
}

void ReturnDeskTab::settleDoubt(const QString& outcome, SnackBar::Kind kind) {
    // The warning said the return may have been recorded; left standing it would contradict the
    // outcome, so the outcome takes its place.
    if (m_doubtWarning)
        SnackBar::show(this, outcome, kind);
    // Sent even when the warning has already closed, so the outcome is reported in either case.
    emit statusMessage(outcome);
}

// Drops everything tied to the previous school. A return or check still under way is not stopped;
// it finds the school changed when it resumes and ends without showing its answer.
void ReturnDeskTab::resetForNewSchool() {
    m_doubtfulLoan.clear();
    m_intentKey.renew();
    m_reads.forgetLoanLookup();
    m_returnField->clear();
    resetEntries();
}

void ReturnDeskTab::resetEntries() {
    // A condition chosen for one copy says nothing about the next.
    m_condition->setCurrentIndex(0);
    m_remarksField->clear();
}

// Runs when the lookup changes, not on a timer: a loan that falls due while its card is open keeps
// its look until the next change.
void ReturnDeskTab::showCard() {
    const std::optional<BookIssue> selected = selectedIssue();
    if (!selected) {
        m_card->hide();
        return;
    }
    const BookIssue& loan = *selected;
    const bool overdue = loan.isOverdue();
    AppIcons::show(m_cardIcon, overdue ? QStringLiteral("warning") : QStringLiteral("check_circle"),
                   ThemedColour::statusInk(statusMeaning(overdue ? u"OVERDUE" : u"ACTIVE")), 28);
    m_cardTitle->setText(loan.bookTitle);
    m_cardSubtitle->setText(QStringLiteral("Accession: %1 · %2")
                                .arg(loan.accessionNumber, display::recordId(u"Issue #", loan.issueNumber)));
    // Written for loans in time as well, but hidden for them, and overdueBadgeText then answers
    // with an empty string.
    m_overdueBadge->setText(QStringLiteral("OVERDUE: ") + display::counted(loan.daysOverdue(), u"day"));
    m_overdueBadge->setVisible(overdue);
    m_borrower->setText(bracketed(loan.memberName, loan.memberNumber));
    m_issueDate->setText(display::day(loan.issueDate));
    m_dueDate->setText(display::day(loan.dueDate));
    // The flag is captured by value, so the style can be built again for another theme after this
    // method has returned.
    themedstyle::set(m_card, [overdue](const ThemeColors& theme) {
        return QStringLiteral("QFrame#loanCard { border: 1px solid %1; border-radius: 8px; }")
            .arg(AppTheme::css(overdue ? statusTone(u"OVERDUE", theme).ink : theme.divider));
    });
    m_card->show();
    // The new loan may or may not be the doubtful one, so the choice between confirming and
    // checking is made afresh.
    updateConfirm();
}

bool ReturnDeskTab::shownReturnInDoubt() const {
    const std::optional<BookIssue> shown = selectedIssue();
    // The doubt belongs to one loan, not to the tab: another loan in the card can be confirmed as
    // usual. An empty id means no doubt and is ruled out before comparing.
    return shown && !m_doubtfulLoan.isEmpty() && shown->id == m_doubtfulLoan;
}

// Derives the buttons' whole state from the doubt, the running check and m_isReturning. The last
// of these and m_doubtfulLoan are plain members without a signal, so code that changes either
// while a loan is shown must call this afterwards.
void ReturnDeskTab::updateConfirm() {
    const bool doubt = shownReturnInDoubt();
    m_confirm->setVisible(!doubt);
    m_doubtNotice->setVisible(doubt);
    m_checkAgain->setVisible(doubt);
    m_checkAgain->setEnabled(!m_reads.openCheck()->isReading());
    m_confirm->setEnabled(!m_isReturning);
    m_confirmRing->setVisible(m_isReturning);
    // The icon makes room for the ring, which sits at the same edge of the button.
    m_confirm->setIcon(m_isReturning
                           ? QIcon()
                           : AppIcons::icon(QStringLiteral("check_circle"), ThemedColour::fixed(Qt::white)));
}
