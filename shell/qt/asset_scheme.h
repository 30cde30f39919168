#pragma once

#include <QWebEngineUrlSchemeHandler>

#include "nimbra/asset_scope.h"

namespace nimbra {

// Serves local files on "asset://localhost/<percent-encoded path>", only
// inside the folders the host allowed at run time.
class AssetSchemeHandler : public QWebEngineUrlSchemeHandler {
 public:
  AssetSchemeHandler(const AssetScope& scope, QObject* parent);
  void requestStarted(QWebEngineUrlRequestJob* job) override;

  // Must run before the Qt application exists.
  static void register_scheme();

 private:
  const AssetScope& scope_;
};

}  // namespace nimbra
