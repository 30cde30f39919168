#include "asset_scheme.h"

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
  auto file = scope_.resolve(path);
  if (!file) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  // A file device, not a copy: clips are large, and the engine reads byte
  // ranges of it for media.
  auto* device = new QFile(QString::fromStdString(file->string()), job);
  if (!device->open(QIODevice::ReadOnly)) {
    job->fail(QWebEngineUrlRequestJob::RequestFailed);
    return;
  }
  job->reply(QByteArray::fromStdString(content_type_for(file->string(), {})), device);
}

}  // namespace nimbra
