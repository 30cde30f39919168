#pragma once

#include <QWebEngineUrlSchemeHandler>

#include "nimbra/byte_answers.h"
#include "nimbra/context.h"

namespace nimbra {

// Serves the app origin "app://localhost": the embedded files, with the
// security policy (naming the byte endpoint) in every page, and the raw
// answers of commands waiting in ByteAnswers.
class AppSchemeHandler : public QWebEngineUrlSchemeHandler {
 public:
  AppSchemeHandler(const Context& context, int ipc_port, ByteAnswers& answers, QObject* parent);
  void requestStarted(QWebEngineUrlRequestJob* job) override;

  // Must run before the Qt application exists.
  static void register_scheme();

 private:
  const Context& context_;
  std::string policy_;
  ByteAnswers& answers_;
};

}  // namespace nimbra
