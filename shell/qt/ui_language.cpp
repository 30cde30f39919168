#include "ui_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>
#include <QWebChannel>

namespace nimbra {

namespace {

UiLanguage* instance = nullptr;

// Replaces what `slot` holds with the catalogue `name` for `locale`; none when the system has no such file.
void install(QTranslator*& slot, const char* name, const QLocale& locale) {
  if (slot != nullptr) {
    QCoreApplication::removeTranslator(slot);
    delete slot;
    slot = nullptr;
  }
  if (locale.language() == QLocale::English) return;
  auto* translator = new QTranslator();
  if (!translator->load(locale, name, "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return;
  }
  QCoreApplication::installTranslator(translator);
  slot = translator;
}

}  // namespace

void UiLanguage::publish_on(QWebChannel& channel) {
  // Lives as long as the program: every page of every window reaches the same one.
  if (instance == nullptr) instance = new UiLanguage();
  channel.registerObject("nimbraLanguage", instance);
}

void UiLanguage::pageLanguage(const QString& tag) {
  // Only a well-formed tag: a page's text goes no further than picking a file name the system offers.
  static const QRegularExpression well_formed("^[A-Za-z]{2,3}(-[A-Za-z0-9]{2,8})*$");
  if (!well_formed.match(tag).hasMatch() || tag == reported_) return;
  reported_ = tag;
  QLocale locale(QString(tag).replace('-', '_'));
  install(qt_base_, "qtbase", locale);
  install(web_engine_, "qtwebengine", locale);
  installed_ = qt_base_ != nullptr ? locale.bcp47Name() : QString();
}

}  // namespace nimbra
