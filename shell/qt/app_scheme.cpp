#include "app_scheme.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "nimbra/assets.h"
#include "nimbra/ipc_server.h"

namespace nimbra {

namespace {

constexpr std::string_view kBytesPath = "/__nimbra/bytes/";

void reply_with(QWebEngineUrlRequestJob* job, const QByteArray& type, const Bytes& body) {
  auto* buffer = new QBuffer(job);
  buffer->setData(reinterpret_cast<const char*>(body.data()), static_cast<qsizetype>(body.size()));
  buffer->open(QIODevice::ReadOnly);
  job->reply(type, buffer);
}

}  // namespace

AppSchemeHandler::AppSchemeHandler(const Context& context, int ipc_port, std::shared_ptr<ByteAnswers> answers,
                                   QObject* parent)
    : QWebEngineUrlSchemeHandler(parent),
      context_(context),
      policy_(context.content_security_policy.empty() ? ""
                                                       : policy_with_ipc(context.content_security_policy, ipc_port)),
      answers_(std::move(answers)) {}

void AppSchemeHandler::register_scheme() {
  QWebEngineUrlScheme scheme("app");
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled |
                  QWebEngineUrlScheme::LocalAccessAllowed);
  QWebEngineUrlScheme::registerScheme(scheme);
}

void AppSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  if (job->requestMethod() != "GET" || job->requestUrl().host() != "localhost") {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  std::string path = job->requestUrl().path(QUrl::FullyEncoded).toStdString();
  if (path.rfind(kBytesPath, 0) == 0) {
    auto bytes = answers_->take(path.substr(kBytesPath.size()));
    if (bytes) {
      reply_with(job, "application/octet-stream", *bytes);
    } else {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    }
    return;
  }
  auto served = context_.assets ? serve_app_asset(*context_.assets, path, policy_)
                                : std::nullopt;
  if (!served) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  reply_with(job, QByteArray::fromStdString(served->content_type), served->body);
}

}  // namespace nimbra
