// The targets of the exit info window's clickable areas come with the
// downloaded archive, so they are untrusted: only web, mail and FTP
// addresses are opened, and plain names only as pages or pictures of the
// data folder, never a program or a file elsewhere.
#pragma once

#include <QString>
#include <QUrl>

namespace rure::online {

// The address to open for a target, or an invalid QUrl when the target is
// refused. `dataDirectory` holds the files that relative names name.
QUrl InfoTargetUrl(const QString& target, const QString& dataDirectory);

}  // namespace rure::online
