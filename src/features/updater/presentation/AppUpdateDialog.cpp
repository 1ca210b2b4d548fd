/*
 * Asks whether to install a release and hands the answer back through an awaitable call. show()
 * opens the dialog and waits; a button or a permitted dismissal goes through finishWith(), which
 * stores the choice and closes, and the finished handler copies the choice into memory shared with
 * the waiting task. A mandatory release ignores Escape and the window's close and has no close
 * button.
 */
#include "features/updater/presentation/AppUpdateDialog.h"

#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/DialogClosedNotifier.h"

#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <memory>

namespace {

// Plain text shows the version and the notes literally; with QLabel's automatic format, text that
// looks like HTML would be rendered as such.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

AppUpdateDialog::AppUpdateDialog(const AppUpdateInfo& info, QWidget* parent)
    : QDialog(parent)
    , m_mandatory(info.isMandatory) {
    setObjectName(QStringLiteral("AppUpdateDialog"));
    setWindowTitle(QStringLiteral("Update Available"));
    setModal(true);
    setMaximumWidth(maximumDialogWidth);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(14);

    auto* header = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
    header->addWidget(icon, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    auto* titleRow = new QHBoxLayout;
    auto* title = plainLabel(QStringLiteral("Update Available"), this);
    title->setObjectName(QStringLiteral("updateTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600;"));
    titleRow->addWidget(title);
    auto* badge = plainLabel(QStringLiteral("v") + info.latestVersion, this);
    badge->setObjectName(QStringLiteral("versionBadge"));
    badge->setWordWrap(false);
    themedstyle::set(badge, [](const ThemeColors& theme) {
        return QStringLiteral("border-radius: 8px; padding: 2px 8px; color: white; background: %1;")
            .arg(theme.primary.name());
    });
    titleRow->addWidget(badge);
    titleRow->addStretch(1);
    titles->addLayout(titleRow);
    titles->addWidget(
        plainLabel(QStringLiteral("A new version of Vantora School System is ready to install."), this));
    header->addLayout(titles, 1);
    // m_close stays null for a mandatory release. For an optional one this button answers later,
    // while Escape or the window's own close answers dismissed.
    if (!m_mandatory) {
        m_close = new QPushButton(this);
        m_close->setObjectName(QStringLiteral("closeButton"));
        m_close->setFlat(true);
        m_close->setToolTip(QStringLiteral("Close"));
        m_close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
        connect(m_close, &QPushButton::clicked, this, [this] { finishWith(AppUpdateChoice::later); });
        header->addWidget(m_close, 0, Qt::AlignTop);
    }
    layout->addLayout(header);

    auto* versions = plainLabel(
        QStringLiteral("Installed: v%1  →  Target: v%2").arg(info.currentVersion, info.latestVersion), this);
    versions->setObjectName(QStringLiteral("versionLine"));
    layout->addWidget(versions);

    auto* notesTitle = plainLabel(QStringLiteral("What's New in This Release:"), this);
    notesTitle->setStyleSheet(QStringLiteral("font-weight: 600;"));
    layout->addWidget(notesTitle);
    // Notes "A" and "B" become two lines, each with a bullet; an empty list falls back to a
    // general sentence.
    QStringList lines;
    for (const QString& note : info.releaseNotes)
        lines << QStringLiteral("• ") + note;
    auto* notes = plainLabel(
        lines.isEmpty()
            ? QStringLiteral("General performance improvements, live cloud sync, and stability enhancements.")
            : lines.join(QLatin1Char('\n')),
        this);
    notes->setObjectName(QStringLiteral("releaseNotes"));
    layout->addWidget(notes);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_later = new QPushButton(QStringLiteral("Later"), this);
    m_later->setObjectName(QStringLiteral("laterButton"));
    // Push buttons in a dialog are auto-default and take over Enter when focused. With that turned
    // off, focus on Later leaves Enter with Update Now.
    m_later->setAutoDefault(false);
    buttons->addWidget(m_later);
    m_updateNow = new QPushButton(QStringLiteral("Update Now"), this);
    m_updateNow->setObjectName(QStringLiteral("updateNowButton"));
    m_updateNow->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_updateNow->setDefault(true);
    themedstyle::set(m_updateNow, [](const ThemeColors& theme) {
        return QStringLiteral(
                   "QPushButton { background: %1; color: white; border-radius: 6px; padding: 6px 14px; }")
            .arg(theme.primary.name());
    });
    buttons->addWidget(m_updateNow);
    layout->addLayout(buttons);

    connect(m_later, &QPushButton::clicked, this, [this] { finishWith(AppUpdateChoice::later); });
    connect(m_updateNow, &QPushButton::clicked, this, [this] { finishWith(AppUpdateChoice::updateNow); });
}

// Stores the choice before done(), because done() emits finished and the handler in show() reads
// the choice there. Calls done() and not reject(), which is overridden to call this method and
// does nothing for a mandatory release.
void AppUpdateDialog::finishWith(AppUpdateChoice choice) {
    m_choice = choice;
    done(choice == AppUpdateChoice::updateNow ? Accepted : Rejected);
}

void AppUpdateDialog::reject() {
    // Escape or the window's own close: an optional release is dismissed, a mandatory one stays.
    if (m_mandatory)
        return;
    finishWith(AppUpdateChoice::dismissed);
}

QCoro::Task<AppUpdateChoice> AppUpdateDialog::show(QWidget* parent, AppUpdateInfo info) {
    // Deleted with its parent if that goes first: the notifier still resumes this task, and the
    // release counts as dismissed.
    auto* dialog = new AppUpdateDialog(info, parent);
    // Shared by the handler and this coroutine, because the dialog may be gone when the task
    // resumes. It starts as dismissed, which remains the answer if the dialog is destroyed without
    // having finished.
    const auto choice = std::make_shared<AppUpdateChoice>(AppUpdateChoice::dismissed);
    connect(dialog, &QDialog::finished, dialog, [dialog, choice] {
        *choice = dialog->choice();
        // Deletion is deferred, since the dialog is still emitting its own signal here.
        dialog->deleteLater();
    });
    const auto notifier = std::make_unique<DialogClosedNotifier>(dialog);
    // open() returns at once, without an event loop of its own, so the notifier is put in place
    // before it and the waiting is done by co_await.
    dialog->open();
    auto qCoroTask = qCoro(notifier.get(), &DialogClosedNotifier::closed);
    co_await std::move(qCoroTask);
    co_return *choice;
}
