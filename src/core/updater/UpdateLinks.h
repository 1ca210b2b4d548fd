#pragma once

#include <QString>

// Addresses of the release channel on the cloud service host, whatever server the user chose.
namespace UpdateLinks {

QString feed();            // the background updater's feed
QString downloadsPage();   // the page listing every installer
// The installer of `version`, which must be plain digits and dots.
QString installer(const QString& version);

} // namespace UpdateLinks
