#include "app/online/forms/info_targets.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace rure::online {
namespace {

const QStringList kSchemes = {QStringLiteral("http"), QStringLiteral("https"),
                              QStringLiteral("mailto"), QStringLiteral("ftp")};
const QStringList kLocalSuffixes = {QStringLiteral("htm"), QStringLiteral("html"),
                                    QStringLiteral("txt"), QStringLiteral("pdf"),
                                    QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                    QStringLiteral("png"), QStringLiteral("gif")};

}  // namespace

QUrl InfoTargetUrl(const QString& target, const QString& dataDirectory) {
  const QString text = target.trimmed();
  if (text.isEmpty()) return {};
  // "www.example.org" is meant as a web address.
  if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) {
    return QUrl(QStringLiteral("http://") + text, QUrl::StrictMode);
  }
  const int colon = text.indexOf(QLatin1Char(':'));
  // A drive letter puts the colon at index 1, so "C:\x" is not read as a scheme and is refused by
  // the next check.
  if (colon > 1) {  // a scheme; one letter would be a drive
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || !kSchemes.contains(url.scheme().toLower())) return {};
    return url;
  }
  if (colon >= 0 || text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1Char('\\'))) {
    return {};
  }
  // A file of the data folder, by a relative name that stays inside it.
  QString relative = text;
  relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Checked before any path is resolved: "a/../b" splits into "a", "..", "b" and is refused.
  if (relative.split(QLatin1Char('/')).contains(QStringLiteral(".."))) return {};
  const QFileInfo file(QDir(dataDirectory), relative);
  // The suffix is compared in lower case, so "Seite.HTML" passes; folders and files that do not
  // exist fail isFile.
  if (!kLocalSuffixes.contains(file.suffix().toLower()) || !file.isFile()) return {};
  const QString canonical = file.canonicalFilePath();
  const QString folder = QDir(dataDirectory).canonicalPath();
  // The canonical path resolves links. The added '/' keeps a sibling such as "/data2" from
  // matching "/data". The path is empty when the file cannot be resolved.
  if (canonical.isEmpty() || !canonical.startsWith(folder + QLatin1Char('/'))) return {};
  return QUrl::fromLocalFile(canonical);
}

}  // namespace rure::online
