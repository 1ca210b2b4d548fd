/*
 * Runs the issue desk: it looks up a book copy and a member, lets the librarian choose a due date,
 * and creates the loan. Lookup results live in the shared reads rather than in this tab; their
 * change signals redraw the two cards and the confirm button, and selectedCopy and selectedMember
 * read them on demand. submitIssue checks the selection and hands over to runIssue, which copies
 * the entries, sends them under an idempotency key and clears the desk only on success. Waiting
 * coroutines hold a guarded pointer to the tab, since it can be destroyed before they resume.
 */
#include "features/library/presentation/IssueDeskTab.h"

#include "core/network/WriteInFlight.h"
#include "core/utils/Clock.h"
#include "core/utils/DisplayText.h"
#include "features/auth/domain/SignedInSchool.h"
#include "features/library/data/repositories/LibraryRemoteRepository.h"
#include "features/library/presentation/SummaryCard.h"
#include "features/library/services/LoanDeskReads.h"
#include "ui/school/SchoolScope.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/DateRangePicker.h"
#include "ui/widgets/MnemonicText.h"
#include "ui/widgets/ProgressRing.h"
#include "ui/widgets/SnackBar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>

namespace {
// 64-bit, so that products with a number of days are computed in 64 bits too.
constexpr qint64 kSecondsPerDay = 86400;

QLabel* heading(const QString& text) {
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
    return label;
}

// A code field with its "Lookup" button; both run `lookup` with the field's text.
QLineEdit* lookupRow(QVBoxLayout* column, const QString& hint, QWidget* owner,
                     const std::function<void(const QString&)>& lookup) {
    auto* row = new QHBoxLayout;
    auto* field = new QLineEdit;
    field->setPlaceholderText(hint);
    field->setClearButtonEnabled(true);
    auto* button = new QPushButton(QStringLiteral("Lookup"));
    row->addWidget(field, 1);
    row->addWidget(button);
    column->addLayout(row);
    // The lambdas copy `lookup`, because the parameter is only a reference to an object that may
    // be gone after this call. Return starts the lookup too, so a scanner that ends its input with
    // Enter needs no click.
    QObject::connect(field, &QLineEdit::returnPressed, owner, [field, lookup] { lookup(field->text()); });
    QObject::connect(button, &QPushButton::clicked, owner, [field, lookup] { lookup(field->text()); });
    return field;
}
} // namespace

IssueDeskTab::IssueDeskTab(LoanDeskReads& reads, const SchoolScope& school,
                           std::function<LibraryRemoteRepository*()> repository, QWidget* parent)
    : QWidget(parent)
    , m_reads(reads)
    , m_repository(std::move(repository))
    , m_school(school)
    , m_dueButton(new QPushButton)
    , m_daysLabel(new QLabel)
    , m_daysTimer(new QTimer(this))
    , m_confirm(new QPushButton(withLiteralAmpersands(QStringLiteral("Confirm & Issue Book to Borrower"))))
    , m_confirmRing(new ProgressRing(16, &ThemeColors::onPrimary))
    , m_copyCard(new SummaryCard(QStringLiteral("menu_book"), QStringLiteral("No Book Copy Scanned")))
    , m_memberCard(new SummaryCard(QStringLiteral("person"), QStringLiteral("No Member Identified")))
    , m_copyLookup(reads.copyLookup())
    , m_memberLookup(reads.memberLookup())
    // Held in local time: the day the button shows is the day the picker opens on and the day sent.
    , m_dueDate(Clock::now().toLocalTime().addSecs(kLoanDays * kSecondsPerDay)) {
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    layout->addLayout(left, 3);

    left->addWidget(heading(QStringLiteral("Step 1: Scan Book Copy")));
    m_copyField = lookupRow(left, QStringLiteral("Scan or type Accession # / Barcode..."), this,
                            [this](const QString& text) { lookupCopy(text); });
    left->addSpacing(12);
    left->addWidget(heading(QStringLiteral("Step 2: Scan Member (Student / Staff)")));
    m_memberField = lookupRow(left, QStringLiteral("Scan Member # (e.g. MEM-001 or STU-101)..."), this,
                              [this](const QString& text) { lookupMember(text); });
    left->addSpacing(12);
    left->addWidget(heading(QStringLiteral("Step 3: Loan Parameters")));
    auto* dueRow = new QHBoxLayout;
    dueRow->addWidget(new QLabel(QStringLiteral("Due Date: ")));
    m_dueButton->setIcon(AppIcons::icon(QStringLiteral("calendar_today"), &ThemeColors::primary));
    dueRow->addWidget(m_dueButton);
    themedstyle::set(m_daysLabel, [](const ThemeColors& theme) {
        return QStringLiteral("color: %1;").arg(AppTheme::css(theme.textMuted));
    });
    dueRow->addWidget(m_daysLabel);
    dueRow->addStretch();
    left->addLayout(dueRow);
    m_notesField = new QLineEdit;
    m_notesField->setPlaceholderText(QStringLiteral("Circulation Notes (Optional)"));
    left->addWidget(m_notesField);
    left->addSpacing(12);

    // The layout sits inside the button and holds only the ring; the stretch keeps it at the left
    // edge. The button still draws its own text and icon, and updateConfirm removes the icon while
    // the ring shows.
    auto* confirmLayout = new QHBoxLayout(m_confirm);
    confirmLayout->setContentsMargins(12, 0, 0, 0);
    confirmLayout->addWidget(m_confirmRing);
    confirmLayout->addStretch();
    // Must start hidden: updateConfirm compares this flag with m_isIssuing to tell whether the
    // button has to change.
    m_confirmRing->hide();
    m_confirm->setIcon(AppIcons::icon(QStringLiteral("check_circle"), &ThemeColors::onPrimary));
    m_confirm->setProperty("variant", QStringLiteral("filled")); // the desk's main action, its icon on blue
    m_confirm->setMinimumHeight(44);
    left->addWidget(m_confirm);
    left->addStretch();

    auto* right = new QVBoxLayout;
    right->addWidget(m_copyCard);
    right->addWidget(m_memberCard);
    layout->addLayout(right, 2);

    // Fires once, because the wait differs each time; updateDueDate works out the next one and
    // starts the timer again.
    m_daysTimer->setSingleShot(true);
    connect(m_daysTimer, &QTimer::timeout, this, &IssueDeskTab::updateDueDate);
    connect(m_dueButton, &QPushButton::clicked, this, [this] { pickDueDate(); });
    connect(m_confirm, &QPushButton::clicked, this, &IssueDeskTab::submitIssue);
    connect(m_copyLookup, &ReadStatus::changed, this, [this] {
        showCopy();
        updateConfirm();
    });
    connect(m_memberLookup, &ReadStatus::changed, this, [this] {
        showMember();
        updateConfirm();
    });
    updateDueDate();
    updateConfirm();
}

// What the last lookup found while it stands; none before one, after one that failed or found
// nothing, and after the loan was made.
std::optional<BookCopy> IssueDeskTab::selectedCopy() const {
    // The looked-up value is itself an optional: a lookup that found nothing is known but empty.
    // isKnown has to be tested before the value is dereferenced.
    return m_copyLookup->isKnown() ? *m_copyLookup->value() : std::nullopt;
}

std::optional<LibraryMember> IssueDeskTab::selectedMember() const {
    return m_memberLookup->isKnown() ? *m_memberLookup->value() : std::nullopt;
}

void IssueDeskTab::setDueDay(QDate day) {
    // A picked day is held as its midnight in local time, while the default due date keeps the
    // time of day at which it was set.
    m_dueDate = QDateTime(day, QTime(0, 0));
    updateDueDate();
}

QString IssueDeskTab::daysLabelText() const {
    // The division drops the part of a day and the 1 counts it as a full one. At 15:00 with
    // tomorrow picked, 32400 seconds are left: 32400 / 86400 is 0, plus 1 gives 1 day. With 200000
    // seconds left it is 2 + 1 = 3 days.
    const qint64 days = Clock::now().secsTo(m_dueDate) / kSecondsPerDay + 1;
    return QStringLiteral("(") + display::counted(days, u"day") + QStringLiteral(")");
}

void IssueDeskTab::lookupCopy(const QString& text) {
    // Blank text starts no lookup and leaves the last result standing. Other text is passed on as
    // typed, without trimming. The returned task is dropped on purpose: a QCoro task starts at
    // once and runs on without its handle.
    if (!text.trimmed().isEmpty())
        runCopyLookup(text);
}

void IssueDeskTab::lookupMember(const QString& text) {
    if (!text.trimmed().isEmpty())
        runMemberLookup(text);
}

// Takes the text by value, since it is needed again for the messages after the wait.
QCoro::Task<> IssueDeskTab::runCopyLookup(QString text) {
    QPointer<IssueDeskTab> self(this);
    QCoro::Task<bool> reading = m_reads.lookupCopy(text);
    // The tab is tested after the wait, as it can be destroyed during it; the order of the two
    // conditions matters. A false answer ends the lookup without a message.
    if (!co_await std::move(reading) || !self)
        co_return;
    const std::optional<BookCopy> copy = selectedCopy();
    // The failure is tested first: the selection is empty after a failed lookup as well, and the
    // next branch would report that as a copy that does not exist.
    if (m_copyLookup->failure())
        emit statusMessage(m_copyLookup->failureReason());
    else if (!copy)
        emit statusMessage(QStringLiteral("No book copy found for accession/barcode: ") + text);
    else if (copy->isAvailable())
        emit statusMessage(
            QStringLiteral("Found book copy: \"%1\" (%2)").arg(copy->bookTitle, copy->accessionNumber));
    else
        emit statusMessage(
            QStringLiteral("Warning: Copy \"%1\" has status %2.").arg(copy->bookTitle, copy->status));
}

QCoro::Task<> IssueDeskTab::runMemberLookup(QString text) {
    QPointer<IssueDeskTab> self(this);
    QCoro::Task<bool> reading = m_reads.lookupMember(text);
    if (!co_await std::move(reading) || !self)
        co_return;
    const std::optional<LibraryMember> member = selectedMember();
    // As with the copy, a failed read has to be told apart from an identifier that matched no
    // member.
    if (m_memberLookup->failure())
        emit statusMessage(m_memberLookup->failureReason());
    else if (!member)
        emit statusMessage(QStringLiteral("No library member found for identifier: ") + text);
    else if (member->isActive())
        emit statusMessage(
            QStringLiteral("Identified member: %1 (%2)").arg(member->memberNumber, member->membershipType));
    else
        emit statusMessage(
            QStringLiteral("Warning: Member %1 status is %2.").arg(member->memberNumber, member->status));
}

void IssueDeskTab::submitIssue() {
    // A running lookup may be about to replace the copy or member, so nothing is issued until both
    // have settled.
    if (m_isIssuing || m_copyLookup->isReading() || m_memberLookup->isReading())
        return;
    const std::optional<BookCopy> copy = selectedCopy();
    // runIssue dereferences both selections without testing them and relies on this check.
    if (!copy || !selectedMember()) {
        SnackBar::show(this, QStringLiteral("Please select both a valid Book Copy and Library Member."));
        return;
    }
    // A copy that is not available can still be looked up and shown, with a warning; this is where
    // issuing it stops.
    if (!copy->isAvailable()) {
        SnackBar::show(this, QStringLiteral("Cannot issue: Copy status is %1.").arg(copy->status));
        return;
    }
    runIssue();
}

// Call it only with a copy and a member selected. It runs without a break up to its first wait, so
// the selection is still the one submitIssue checked.
QCoro::Task<> IssueDeskTab::runIssue() {
    LibraryRemoteRepository* library = repository();
    // Leaves before any state has changed, so the desk stays usable.
    if (!library)
        co_return;
    // Copies, because the fields and lookups stay usable during the write and may change before
    // the answer arrives.
    const BookCopy copy = *selectedCopy();
    const LibraryMember member = *selectedMember();
    const QDateTime due = m_dueDate;
    const QString notes = m_notesField->text();
    // Only the day of the due date enters the key, not the time. A default date at 15:00 and the
    // same day picked by hand, held as midnight, therefore count as the same entries on a retry.
    const QString key = m_intentKey.keyFor({copy.id, member.id, due.date().toString(Qt::ISODate), notes});
    const qint64 school = m_school.generation();
    const std::optional<QString> madeFor = signedInSchoolId();
    const WriteInFlight issuing(
        QStringLiteral("the issue of \"%1\" to member %2").arg(copy.bookTitle, member.memberNumber), this);
    // Set before the wait, so a second press finds submitIssue closed.
    m_isIssuing = true;
    updateConfirm();
    QPointer<IssueDeskTab> self(this);
    std::optional<BookIssue> issued;
    std::exception_ptr failure;
    try {
        auto issueBookTask = library->issueBook(copy.id, member.id, due, notes, key, madeFor);
        issued = co_await std::move(issueBookTask);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Cleared before the school is compared: resetForNewSchool does not touch this flag, so
    // returning first after a switch would leave the desk locked.
    m_isIssuing = false;
    updateConfirm();
    // The entries on screen may now belong to another school, so an old answer neither clears them
    // nor shows a message.
    if (!m_school.isCurrent(school))
        co_return;
    if (issued) {
        SnackBar::show(this,
                       QStringLiteral("Success: Book issued under %1. Due on %2.")
                           .arg(issued->issueNumber, display::day(issued->dueDate)),
                       SnackBar::Kind::Success);
        // The next loan needs a key of its own even if its entries are the same, for instance the
        // same copy lent again to the same member; under the old key it would pass for a retry of
        // this one.
        m_intentKey.renew();
        m_reads.forgetIssueLookups();
        m_copyField->clear();
        m_memberField->clear();
        m_notesField->clear();
        resetDueDate();
        emit statusMessage(QStringLiteral("Loan created successfully."));
        emit circulationChanged();
        co_return;
    }
    // Without an issued loan an exception must have been caught, so `failure` is set here. The
    // fields and selections are kept, so the librarian can confirm again without scanning anew.
    const WriteFailure outcome = writeFailureOf(failure);
    // A refusal frees the entries for a corrected attempt; in doubt, the same entries keep their key.
    m_intentKey.settle(outcome.result);
    QString message = QStringLiteral("Error issuing book: ") + outcome.failure.message;
    if (outcome.result == WriteResult::inDoubt) {
        message +=
            QStringLiteral(" The loan may have been created; the loans list was reloaded. Check it before "
                           "confirming again.");
        // The message speaks of a reloaded loans list; that rests on the receiver of this signal,
        // which is also told after a success.
        emit circulationChanged();
    }
    SnackBar::show(this, message, SnackBar::Kind::Error);
}

QCoro::Task<> IssueDeskTab::pickDueDate() {
    const QPointer<IssueDeskTab> self(this);
    const QDateTime now = Clock::now().toLocalTime();
    // Today is the first day offered and kLatestDueDays from now the last, both counted in local
    // time like the due date itself.
    const QDate first = now.date();
    const QDate last = now.addSecs(kLatestDueDays * kSecondsPerDay).date();
    const std::optional<QDate> shown = m_dueDate.date();
    const std::optional<QDate> picked = co_await DateRangePicker::pickDay(this, first, last, shown);
    // Closing the picker without a choice yields no day and leaves the due date as it was.
    if (self && picked)
        setDueDay(*picked);
}

void IssueDeskTab::resetForNewSchool() {
    m_reads.forgetIssueLookups();
    // Entries made for the new school must not go out under a key made for the old one.
    m_intentKey.renew();
    m_copyField->clear();
    m_memberField->clear();
    m_notesField->clear();
    resetDueDate();
}

// The next loan starts from the usual loan period, not from the day picked for the last one.
void IssueDeskTab::resetDueDate() {
    m_dueDate = Clock::now().toLocalTime().addSecs(kLoanDays * kSecondsPerDay);
    updateDueDate();
}

void IssueDeskTab::showCopy() {
    const std::optional<BookCopy> selected = selectedCopy();
    if (!selected) {
        m_copyCard->showPlaceholder();
        return;
    }
    const BookCopy& copy = *selected;
    m_copyCard->showRecord(copy.bookTitle, copy.status, copy.isAvailable(),
                           {{QStringLiteral("Accession #"), copy.accessionNumber},
                            {QStringLiteral("Barcode"), copy.barcode},
                            {QStringLiteral("Shelf Location"), copy.shelfCode},
                            {QStringLiteral("Condition"), copy.condition}});
}

void IssueDeskTab::showMember() {
    const std::optional<LibraryMember> selected = selectedMember();
    if (!selected) {
        m_memberCard->showPlaceholder();
        return;
    }
    const LibraryMember& member = *selected;
    // The librarian checks the borrower by name; a number alone is all an unnamed record gives.
    const QString title =
        member.fullName.isEmpty() ? QStringLiteral("Member: ") + member.memberNumber : member.fullName;
    // The number gets a row of its own only when the name is the title. An unnamed member is
    // titled "Member: MEM-001" with two rows below; a named one has three.
    QList<QPair<QString, QString>> rows;
    if (!member.fullName.isEmpty())
        rows.append({QStringLiteral("Member #"), member.memberNumber});
    rows.append({QStringLiteral("Type"), member.membershipType});
    rows.append({QStringLiteral("Max Books Permitted"), QStringLiteral("%1 items").arg(member.maxBooks)});
    m_memberCard->showRecord(title, member.status, member.isActive(), rows);
}

// isHidden tells whether the ring itself was hidden, even while the whole tab is not on screen. At
// rest it is true and m_isIssuing false, so the method returns early; when issuing starts both are
// true and the ring appears; when it ends both are false and the ring goes.
void IssueDeskTab::updateConfirm() {
    m_confirm->setEnabled(!m_isIssuing && !m_copyLookup->isReading() && !m_memberLookup->isReading());
    // A new icon lays the button out again, and with it the desk: only when issuing starts or ends.
    if (m_confirmRing->isHidden() != m_isIssuing)
        return;
    m_confirmRing->setVisible(m_isIssuing);
    m_confirm->setIcon(m_isIssuing ? QIcon()
                                   : AppIcons::icon(QStringLiteral("check_circle"), &ThemeColors::onPrimary));
}

void IssueDeskTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateDueDate(); // the clock may have moved on (a sleeping computer delays the timer)
}

// Start this after each change of m_dueDate, as it refreshes the button, the day count and the
// timer together. Starting a timer that already runs restarts it, so only one update is pending.
void IssueDeskTab::updateDueDate() {
    m_dueButton->setText(display::day(m_dueDate));
    m_daysLabel->setText(daysLabelText());
    // The count drops by one each time a whole day of the span to the due date has passed.
    const qint64 left = Clock::now().secsTo(m_dueDate);
    // The wait is between 1 and 86400 seconds, so the timer cannot spin at zero. With 200000
    // seconds left it is 27200 + 1, after which 172799 remain and the label goes from 3 to 2 days.
    // Past the due date the remainder is negative or zero: at -54000 the wait is 32400, which ends
    // at -86400, where the count becomes 0.
    const qint64 untilChange = left > 0 ? left % kSecondsPerDay + 1 : kSecondsPerDay + left % kSecondsPerDay;
    m_daysTimer->start(std::chrono::seconds(untilChange));
}
