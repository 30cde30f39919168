#pragma once

#include <QObject>
#include <QString>

class QTranslator;
class QWebChannel;

namespace nimbra {

// Qt's own texts (the file pickers, the message boxes' buttons, the web
// view's menus) in the language of the program's pages. Each page reports
// its document's language ("lang" of its root element) when it loads and
// whenever it changes; the latest one is Qt's, from the system's Qt
// translations (Debian's qt6-translations-l10n). A language without them, and
// English, which Qt is written in, leave Qt's own texts. Main thread only.
class UiLanguage : public QObject {
  Q_OBJECT

 public:
  // Publishes the one instance on a page's channel as "nimbraLanguage".
  static void publish_on(QWebChannel& channel);

  // A language tag as BCP 47 writes it ("es", "es-ES", "en").
  Q_INVOKABLE void pageLanguage(const QString& tag);

  // The language whose translations are installed, or empty for Qt's own texts.
  QString installed() const { return installed_; }

 private:
  UiLanguage() = default;

  QString reported_;
  QString installed_;
  QTranslator* qt_base_ = nullptr;
  QTranslator* web_engine_ = nullptr;
};

}  // namespace nimbra
