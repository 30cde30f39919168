#include "asset_scheme.h"

#include <unistd.h>

#include <QFile>
#include <QWebEngineUrlRequestJob>

#include "local_scheme.h"
#include "nimbra/assets.h"

namespace nimbra {

AssetSchemeHandler::AssetSchemeHandler(const AssetScope& scope, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), scope_(scope) {}

void AssetSchemeHandler::register_scheme() {
  register_local_scheme("asset", QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
}

void AssetSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  if (refused_unless_ours(job)) return;
  std::string encoded = job->requestUrl().path(QUrl::FullyEncoded).toStdString();
  std::string path = percent_decode(encoded.empty() ? encoded : encoded.substr(1));
  auto file = scope_.open(path);
  if (!file) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  // A file device on the file that was checked, not a copy: clips are large,
  // and the engine reads byte ranges of it for media.
  int fd = ::dup(file->fd());
  auto* device = new QFile(job);
  if (fd < 0 || !device->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    if (fd >= 0) ::close(fd);
    job->fail(QWebEngineUrlRequestJob::RequestFailed);
    return;
  }
  job->reply(QByteArray::fromStdString(content_type_for(path, {})), device);
}

}  // namespace nimbra
