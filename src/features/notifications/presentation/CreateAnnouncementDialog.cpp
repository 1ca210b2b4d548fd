/*
 * Builds the form for a new announcement and sends it. A click on the publish button runs publish,
 * which checks the trimmed texts, and then submit, a coroutine that sends the request and resumes
 * when the answer arrives. While it waits, m_submitting blocks a second send. Success stores the
 * record and accepts the dialog; failure leaves the form open with its text, shows the reason and
 * emits publishFailed.
 */
#include "features/notifications/presentation/CreateAnnouncementDialog.h"

#include "core/di/ServiceLocator.h"
#include "core/network/WriteInFlight.h"
#include "features/auth/domain/SignedInSchool.h"
#include "features/notifications/data/repositories/NotificationsRemoteRepository.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/ProgressRing.h"
#include "ui/widgets/TextBoxLines.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace dialogchrome;

namespace {
const QColor kPublishBlue(0xFF2563EB);

// The label is what the user sees and the value is the item data publish reads, so "Staff &
// Faculty" goes out as "STAFF".
QComboBox* choice(const QList<QPair<QString, QString>>& entries, QWidget* parent) {
    auto* box = new ChoiceBox(parent);
    for (const auto& [label, value] : entries)
        box->addItem(label, value);
    return box;
}

// The column has no parent until the caller adds it to another layout, which then takes ownership.
QVBoxLayout* labelled(const QString& label, QWidget* field, QWidget* parent) {
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(textLabel(label, parent, -1, 600));
    column->addWidget(field);
    return column;
}
} // namespace

CreateAnnouncementDialog::CreateAnnouncementDialog(QWidget* parent)
    : OverlayDialog(parent, kWidth) {
    setObjectName(QStringLiteral("CreateAnnouncementDialog"));
    QWidget* sheet = panel();
    QVBoxLayout* column = panelLayout();
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(kGap);

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(iconLabel(QStringLiteral("campaign"), ThemedColour::fixed(kPublishBlue), 24, sheet));
    titleRow->addWidget(textLabel(QStringLiteral("New Official Announcement"), sheet, 3, 700), 1);
    column->addLayout(titleRow);

    m_title = new QLineEdit(sheet);
    m_title->setPlaceholderText(QStringLiteral("e.g. Mid-Term Examination Schedule"));
    column->addLayout(labelled(QStringLiteral("Title *"), m_title, sheet));

    m_content = new QPlainTextEdit(sheet);
    m_content->setPlaceholderText(QStringLiteral("Enter full announcement body dispatched to portals..."));
    // Tab moves on to the next field instead of typing a tab character into the text.
    m_content->setTabChangesFocus(true);
    textbox::holdLines(m_content, 4);
    column->addLayout(labelled(QStringLiteral("Announcement Content *"), m_content, sheet));

    auto* choices = new QHBoxLayout;
    m_priority = choice({{QStringLiteral("Normal"), QStringLiteral("NORMAL")},
                         {QStringLiteral("High"), QStringLiteral("HIGH")},
                         {QStringLiteral("Urgent"), QStringLiteral("URGENT")}},
                        sheet);
    m_target = choice({{QStringLiteral("All (School-wide)"), QStringLiteral("ALL")},
                       {QStringLiteral("Students"), QStringLiteral("STUDENTS")},
                       {QStringLiteral("Parents"), QStringLiteral("PARENTS")},
                       {QStringLiteral("Staff & Faculty"), QStringLiteral("STAFF")}},
                      sheet);
    choices->addLayout(labelled(QStringLiteral("Priority"), m_priority, sheet));
    choices->addLayout(labelled(QStringLiteral("Target Audience"), m_target, sheet));
    column->addLayout(choices);

    m_error = textLabel(QString(), sheet, -1, 500);
    m_error->setWordWrap(true);
    // Given as a function of the theme, so the colour is worked out from the theme passed in and
    // not fixed here.
    themedstyle::set(m_error, [](const ThemeColors& theme) {
        return QStringLiteral("color: %1;").arg(AppTheme::css(theme.error));
    });
    m_error->hide();
    column->addWidget(m_error);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), sheet);
    // Keeps Cancel from being the button that Enter presses in a dialog.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &OverlayDialog::reject);
    buttons->addWidget(m_cancel);
    m_publish = new QPushButton(QStringLiteral("Publish Announcement"), sheet);
    m_publish->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                            " border-radius: 6px; padding: 6px 14px; font-weight: 600; }")
                                 .arg(AppTheme::css(kPublishBlue)));
    // The layout sits on the button itself, so the ring appears in the middle of it, where
    // setSubmitting has emptied the label.
    auto* ringRow = new QHBoxLayout(m_publish);
    ringRow->setContentsMargins(0, 0, 0, 0);
    m_ring = new ProgressRing(16, ThemedColour::fixed(Qt::white), m_publish);
    ringRow->addWidget(m_ring, 0, Qt::AlignCenter);
    m_ring->hide();
    connect(m_publish, &QPushButton::clicked, this, &CreateAnnouncementDialog::publish);
    buttons->addWidget(m_publish);
    column->addLayout(buttons);

    connect(m_title, &QLineEdit::textChanged, this, &CreateAnnouncementDialog::updateOutsideClick);
    connect(m_content, &QPlainTextEdit::textChanged, this, &CreateAnnouncementDialog::updateOutsideClick);
    m_title->setFocus();
}

// An outside click may close the dialog only while there is nothing to lose and nothing under way.
// The texts are not trimmed here, so even a single space keeps the dialog open.
void CreateAnnouncementDialog::updateOutsideClick() {
    setDismissOnOutsideClick(m_title->text().isEmpty() && m_content->toPlainText().isEmpty() &&
                             !m_submitting);
}

// Switches everything that depends on the sending state together. The flag has to be set before
// updateOutsideClick, which reads it.
void CreateAnnouncementDialog::setSubmitting(bool submitting) {
    m_submitting = submitting;
    m_publish->setEnabled(!submitting);
    m_cancel->setEnabled(!submitting);
    m_publish->setText(submitting ? QString() : QStringLiteral("Publish Announcement"));
    m_ring->setVisible(submitting);
    updateOutsideClick();
}

void CreateAnnouncementDialog::publish() {
    // The button is disabled while sending; the flag also stops a call that comes by another
    // route.
    if (m_submitting)
        return;
    const QString title = m_title->text().trimmed();
    const QString content = m_content->toPlainText().trimmed();
    // Trimming comes first, so a field holding only spaces counts as empty and nothing is sent.
    if (title.isEmpty() || content.isEmpty())
        return;
    // The returned task is not awaited. A QCoro task starts at once and runs on after its handle
    // is dropped, so submit has to deal with a failed request itself.
    submit(title, content, m_priority->currentData().toString(), m_target->currentData().toString());
}

// The texts are taken by value because the coroutine outlives the call: references to publish's
// locals would dangle after the first suspension.
QCoro::Task<> CreateAnnouncementDialog::submit(QString title, QString content, QString priority,
                                               QString target) {
    // Shows after the wait whether the dialog still exists, since it can be destroyed while the
    // request is under way.
    const QPointer<CreateAnnouncementDialog> self(this);
    m_error->hide();
    ServiceLocator& locator = ServiceLocator::instance();
    // Tested before the sending state is switched on, so this exit has nothing to switch back.
    if (!locator.isRegistered<NotificationsRemoteRepository>()) {
        m_error->setText(
            QStringLiteral("The announcement could not be published: the notifications service is "
                           "not available."));
        m_error->show();
        emit publishFailed();
        co_return;
    }
    // Taken before the wait, so the request is bound to the school signed in when the user
    // published.
    const std::optional<QString> madeFor = signedInSchoolId();
    // A local of the coroutine, so it lasts across the wait and ends on whichever exit is taken.
    const WriteInFlight sending(QStringLiteral("the announcement \"%1\"").arg(title), this);
    setSubmitting(true);
    // Publishing the same notice again after an answer was lost goes with the same key.
    const QString key = m_intentKey.keyFor({title, content, priority, target});
    std::optional<SchoolAnnouncementModel> published;
    // Carried out of the catch block so that success and failure both pass the check for a
    // vanished dialog before touching a member.
    std::exception_ptr failure;
    try {
        NotificationsRemoteRepository& repository = locator.get<NotificationsRemoteRepository>();
        QCoro::Task<SchoolAnnouncementModel> post =
            repository.sendAnnouncement(title, content, priority, target, key, madeFor);
        published = co_await std::move(post);
    } catch (...) {
        failure = std::current_exception();
    }
    // The pointer is tested first because isFinished needs a living dialog. If the dialog is gone
    // or finished, the outcome is dropped without a message or signal.
    if (!self || isFinished())
        co_return;
    // Comes before either outcome is handled, so after a failure the buttons work again and the
    // user can retry.
    setSubmitting(false);
    if (failure) {
        const WriteFailure outcome = writeFailureOf(failure);
        m_intentKey.settle(outcome.result);
        // In doubt means the server may already have published the notice, so the text does not
        // say it failed but tells the user that a retry will not double it. Other results are
        // reported as not published.
        m_error->setText(
            outcome.result == WriteResult::inDoubt
                ? outcome.failure.message + QStringLiteral(" Publishing it again will not post it twice.")
                : QStringLiteral("The announcement could not be published: ") + outcome.failure.message);
        m_error->show();
        emit publishFailed();
        co_return;
    }
    // Stored before accept, so code that reacts to the dialog closing finds the record in place.
    m_published = std::move(published);
    accept();
}
