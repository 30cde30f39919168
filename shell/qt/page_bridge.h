#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>

#include "nimbra/command.h"

class QWebEnginePage;

namespace nimbra {

class AppCore;
class ByteAnswers;

// The host end of one page's web channel: commands in, answers and events
// out. The caller's label and origin are taken from the page the call came
// on, never from what the page sends.
class PageBridge : public QObject {
  Q_OBJECT

 public:
  PageBridge(QWebEnginePage* page, int page_id, std::string label, std::weak_ptr<AppCore> core, ByteAnswers& answers);

  Q_INVOKABLE void invoke(const QString& name, const QString& args, double callId);
  // The endpoint token of the page's current document, asked for once per
  // load; empty for a page of another origin.
  Q_INVOKABLE QString pageToken();
  void send_event(const std::string& name, const std::string& payload_json);

  static std::string origin_of(const QUrl& url);

 signals:
  void answered(double callId, bool ok, const QString& json);
  void event(const QString& name, const QString& payload);

 private:
  void answer(double call_id, std::uint64_t asked_in, Answer answer);

  QWebEnginePage* page_;
  int page_id_;
  std::string label_;
  std::weak_ptr<AppCore> core_;
  ByteAnswers& answers_;
};

}  // namespace nimbra
