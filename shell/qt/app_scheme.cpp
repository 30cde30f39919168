#include "app_scheme.h"

#include <QIODevice>
#include <QWebEngineUrlRequestJob>
#include <algorithm>
#include <cstring>

#include "local_scheme.h"
#include "nimbra/assets.h"
#include "nimbra/page_policy.h"

namespace nimbra {

namespace {

constexpr std::string_view kBytesPath = "/__nimbra/bytes/";

// A read-only device over bytes it owns, so an answer is not copied again
// on its way to the page.
class BytesDevice : public QIODevice {
 public:
  BytesDevice(ByteAnswers::Piece piece, QObject* parent) : QIODevice(parent), piece_(std::move(piece)) {
    open(QIODevice::ReadOnly);
  }
  qint64 size() const override { return static_cast<qint64>(piece_.length); }

 protected:
  qint64 readData(char* data, qint64 max_length) override {
    qint64 left = size() - pos();
    qint64 count = std::min(left, max_length);
    if (count <= 0) return left < 0 ? -1 : 0;
    std::memcpy(data, piece_.bytes->data() + piece_.offset + pos(), static_cast<std::size_t>(count));
    return count;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  ByteAnswers::Piece piece_;
};

void reply_with(QWebEngineUrlRequestJob* job, const QByteArray& type, ByteAnswers::Piece piece) {
  job->reply(type, new BytesDevice(std::move(piece), job));
}

}  // namespace

AppSchemeHandler::AppSchemeHandler(const Context& context, int ipc_port, ByteAnswers& answers, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent),
      context_(context),
      policy_(context.content_security_policy.empty()
                  ? ""
                  : page_policy(context.content_security_policy, ipc_port, context.csp_script_hashes)),
      answers_(answers) {}

void AppSchemeHandler::register_scheme() {
  register_local_scheme("app", QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled |
                                   QWebEngineUrlScheme::LocalAccessAllowed);
}

void AppSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  if (refused_unless_ours(job)) return;
  std::string path = job->requestUrl().path(QUrl::FullyEncoded).toStdString();
  if (path.rfind(kBytesPath, 0) == 0) {
    auto piece = answers_.take(path.substr(kBytesPath.size()));
    if (piece) {
      reply_with(job, "application/octet-stream", std::move(*piece));
    } else {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    }
    return;
  }
  auto served = context_.assets ? serve_app_asset(*context_.assets, path, policy_) : std::nullopt;
  if (!served) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  std::size_t size = served->body.size();
  reply_with(job, QByteArray::fromStdString(served->content_type),
             ByteAnswers::Piece{std::make_shared<const Bytes>(std::move(served->body)), 0, size});
}

}  // namespace nimbra
