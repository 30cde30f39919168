#include "page_bridge.h"

#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>

#include "main_thread.h"
#include "nimbra/core.h"

namespace nimbra {

PageBridge::PageBridge(QWebEnginePage* page, int page_id, std::string label, std::weak_ptr<AppCore> core,
                       ByteAnswers& answers)
    : QObject(page),
      page_(page),
      page_id_(page_id),
      label_(std::move(label)),
      core_(std::move(core)),
      answers_(answers) {}

std::string PageBridge::origin_of(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return "null";
  std::string origin = url.scheme().toStdString() + "://" + url.host(QUrl::FullyEncoded).toStdString();
  if (url.port() != -1) origin += ":" + std::to_string(url.port());
  return origin;
}

void PageBridge::invoke(const QString& name, const QString& args, double callId) {
  auto core = core_.lock();
  if (!core) return;
  std::string command = name.toStdString();
  std::uint64_t asked_in = core->page_document(page_id_);
  QPointer<PageBridge> self(this);
  AnswerSink sink = [self, callId, asked_in](Answer answer) {
    // Answers may come from any task thread; pages are served on the main one.
    post_to_qt_main([self, callId, asked_in, answer = std::move(answer)]() mutable {
      if (self) self->answer(callId, asked_in, std::move(answer));
    });
  };
  core->handle_invoke(CommandRequest{command, label_, core->page_origin(page_id_), JsonBody{args.toStdString()}, {},
                                     Reply(command, std::move(sink))});
}

QString PageBridge::pageToken() {
  auto core = core_.lock();
  if (!core) return {};
  // The address the page has now, in case its change has not been reported yet.
  core->set_page_origin(page_id_, origin_of(page_->url()));
  auto token = core->issue_page_token(page_id_);
  return token ? QString::fromStdString(*token) : QString();
}

void PageBridge::answer(double call_id, std::uint64_t asked_in, Answer answer) {
  // Only the document that asked hears the answer: the channel goes to
  // whatever document the page holds now.
  auto core = core_.lock();
  if (!core || !core->page_takes_answer(page_id_, asked_in)) return;
  if (const auto* value = std::get_if<Json>(&answer)) {
    emit answered(call_id, true, QString::fromStdString(value->dump(-1, ' ', false, Json::error_handler_t::replace)));
  } else if (auto* bytes = std::get_if<Bytes>(&answer)) {
    Json token = {{"__nimbraBytes", answers_.put(std::move(*bytes))}};
    emit answered(call_id, true, QString::fromStdString(token.dump()));
  } else {
    Json message = std::get<Rejection>(answer).message;
    emit answered(call_id, false, QString::fromStdString(message.dump(-1, ' ', false, Json::error_handler_t::replace)));
  }
}

void PageBridge::send_event(const std::string& name, const std::string& payload_json) {
  emit event(QString::fromStdString(name), QString::fromStdString(payload_json));
}

}  // namespace nimbra
