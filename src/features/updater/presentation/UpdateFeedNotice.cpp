/*
 * Shows a feed release in a message box of its own, with the first acceptable address the release
 * carries or else the general downloads page.
 */
#include "features/updater/presentation/UpdateFeedNotice.h"

#include "core/updater/AppUpdateService.h"
#include "core/updater/UpdateLinks.h"

#include <QMessageBox>

QMessageBox* showUpdateFeedNotice(const FeedRelease& release) {
    // Only an https address is shown as the place to download from.
    QString address = UpdateLinks::downloadsPage();
    // Order matters: the download address wins over the information page.
    for (const QUrl& candidate : {release.downloadUrl, release.infoUrl}) {
        if (AppUpdateService::isAcceptableDownloadUrl(candidate.toString())) {
            address = candidate.toString();
            break;
        }
    }
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Update Available"),
                                QStringLiteral("Vantora School System %1 is available.\n\nDownload it from:\n%2")
                                    .arg(release.version, address),
                                QMessageBox::Ok);
    box->setObjectName(QStringLiteral("UpdateFeedNotice"));
    // Version and address come from the feed; plain text keeps markup in them from being rendered.
    box->setTextFormat(Qt::PlainText);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The box has no parent, so closing it is what frees it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    return box;
}
