#pragma once

#include "core/updater/UpdateFeed.h"

class QMessageBox;

// Tells the user that the feed announces a newer release and where to download it. The notice is
// not modal and downloads nothing. Returns the notice, which deletes itself when closed.
QMessageBox* showUpdateFeedNotice(const FeedRelease& release);
