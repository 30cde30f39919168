#include "qt_backend.h"

#include <cstdio>

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include "app_scheme.h"
#include "asset_scheme.h"
#include "main_thread.h"
#include "nimbra/core.h"
#include "nimbra/paths.h"
#include "nimbra/session_bus.h"
#include "page_bridge.h"
#include "qt_tray.h"
#include "qt_window.h"
#include "scene_graph_choice.h"
#include "shell_page.h"
#include "sound_server_devices.h"
#include "ui_language.h"
#include "x11_painted_shape.h"
#include "x11_stacking.h"
#include "x11_window.h"

namespace nimbra {

namespace {

std::string read_resource(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) qFatal("missing resource %s", qPrintable(path));
  return file.readAll().toStdString();
}

QUrl page_url(const std::string& url) {
  QUrl parsed(QString::fromStdString(url));
  if (!parsed.scheme().isEmpty()) return parsed;
  return QUrl("app://localhost/").resolved(parsed);
}

Permission permission_of(QWebEnginePage::Feature feature) {
  switch (feature) {
    case QWebEnginePage::MediaAudioCapture:
      return Permission::Microphone;
    case QWebEnginePage::MediaVideoCapture:
      return Permission::Camera;
    default:
      return Permission::Other;
  }
}

QIcon qicon_of(const Icon& icon) {
  QImage image(icon.rgba.data(), icon.width, icon.height, icon.width * 4, QImage::Format_RGBA8888);
  return QIcon(QPixmap::fromImage(image.copy()));
}

Qt::WindowFlags flags_for(const WindowOptions& options) {
  Qt::WindowFlags flags = Qt::Window;
  if (!options.decorations) flags |= Qt::FramelessWindowHint;
  if (options.always_on_top) flags |= Qt::WindowStaysOnTopHint;
  // A tool window stays out of the taskbar on X11 window managers.
  if (options.skip_taskbar) flags |= Qt::Tool;
  if (!options.focus) flags |= Qt::WindowDoesNotAcceptFocus;
  return flags;
}

// The toolkit's messages, the page console's "js:" lines among them, go to
// the error output in the toolkit's own form, and so through its scrubber,
// whatever the toolkit would otherwise pick (the system journal).
void write_toolkit_message(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

}  // namespace

std::shared_ptr<QtBackend> QtBackend::create(int& argc, char** argv) {
  // Before Qt and the web engine look for a bus.
  settle_session_bus();
  qInstallMessageHandler(write_toolkit_message);
  AppSchemeHandler::register_scheme();
  AssetSchemeHandler::register_scheme();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  std::shared_ptr<QtBackend> backend(new QtBackend());
  backend->app_ = std::make_unique<QApplication>(argc, argv);
  choose_scene_graph();
  open_main_thread(backend->app_.get());
  // Which window's end ends the program is the application's decision.
  QApplication::setQuitOnLastWindowClosed(false);
  return backend;
}

QtBackend::~QtBackend() { shut_down(); }

void QtBackend::shut_down() {
  if (!app_) return;
  close_main_thread();
  // Tray icons leave the desktop's tray while the application still exists.
  for (auto& tray : trays_) {
    delete tray->icon();
    delete tray->menu();
  }
  trays_.clear();
  // Pages before their profile, and everything before the application,
  // whose end also stops the web engine's threads.
  for (auto& view : views_) delete view.data();
  views_.clear();
  delete profile_;
  profile_ = nullptr;
  app_.reset();
}

void QtBackend::attach(std::weak_ptr<AppCore> core) { core_ = std::move(core); }

Expected<QWebEngineProfile*> QtBackend::profile() {
  if (profile_) return profile_;
  auto core = core_.lock();
  if (!core) return make_error("the application is gone");
  auto folder = app_folder(core->context().identifier);
  if (!folder) return make_error(folder.error());
  profile_ = new QWebEngineProfile(QString::fromStdString(core->context().identifier));
  profile_->setPersistentStoragePath(QString::fromStdString((*folder / "webview").string()));
  profile_->setCachePath(QString::fromStdString((*folder / "webview-cache").string()));
  auto ipc = core->ipc();
  if (!ipc) return make_error(ipc.error());
  profile_->installUrlSchemeHandler(
      "app", new AppSchemeHandler(core->context(), (*ipc)->port(), core->byte_answers(), profile_));
  profile_->installUrlSchemeHandler("asset", new AssetSchemeHandler(core->asset_scope(), profile_));
  return profile_;
}

std::string QtBackend::page_script(const std::string& label, IpcServer& ipc, const Json& page_config,
                                   bool shaped) const {
  static const std::string channel = read_resource(":/qtwebchannel/qwebchannel.js");
  static const std::string internals = read_resource(":/nimbra/internals.js");
  static const std::string painted_boxes = read_resource(":/nimbra/painted_boxes.js");
  return "(function (config) {\nvar QWebChannel = (function () {\n" + channel + "\nreturn QWebChannel;\n})();\n" +
         (shaped ? painted_boxes + "\n" : std::string()) + internals + "\n})(" +
         Json{{"label", label}, {"ipc", {{"origin", ipc.origin()}}}, {"pageConfig", page_config}}.dump() + ");\n";
}

Expected<std::shared_ptr<NativeWindow>> QtBackend::create_window(const WindowOptions& options) {
  auto core = core_.lock();
  if (!core) return make_error("the application is gone");
  auto shared_profile = profile();
  if (!shared_profile) return make_error(shared_profile.error());

  auto* view = new ShellView();
  auto* page = new ShellPage(*shared_profile, options.label, view);
  view->setPage(page);
  views_.emplace_back(view);

  int page_id = core->add_page(options.label);
  auto* bridge = new PageBridge(page, page_id, options.label, core_, core->byte_answers());
  auto* channel = new QWebChannel(page);
  channel->registerObject("nimbra", bridge);
  UiLanguage::publish_on(*channel);
  SoundServerDevices::publish_on(*channel);
  // A translucent window is cut to what its page paints where no compositing manager blends it.
  if (options.transparent) PaintedShape::attach(*view, *channel);
  page->setWebChannel(channel, QWebEngineScript::MainWorld);
  pages_[page_id] = bridge;

  QWebEngineScript script;
  script.setName("nimbra-internals");
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(false);
  script.setSourceCode(QString::fromStdString(
      page_script(options.label, **core->ipc(), core->context().page_config, options.transparent)));
  page->scripts().insert(script);

  std::string label = options.label;
  std::weak_ptr<AppCore> weak = core_;
  // The page's document as the host talks to it: closed as a navigation away starts, opened again by an app
  // document's arrival, or by a navigation that ends without leaving.
  page->on_navigation_started = [weak, page_id](const QUrl& url) {
    if (auto app = weak.lock()) app->page_navigation_started(page_id, PageBridge::origin_of(url));
  };
  QObject::connect(page, &QWebEnginePage::urlChanged, [weak, page_id](const QUrl& url) {
    if (auto app = weak.lock()) app->set_page_origin(page_id, PageBridge::origin_of(url));
  });
  QObject::connect(page, &QWebEnginePage::loadFinished, [weak, page_id, page](bool) {
    if (auto app = weak.lock()) app->page_load_finished(page_id, PageBridge::origin_of(page->url()));
  });
  auto page_load = [weak, label, page](PageLoadPhase phase) {
    if (auto app = weak.lock())
      app->handle_page_load(PageLoadEvent{label, page->url().toString().toStdString(), phase});
  };
  QObject::connect(page, &QWebEnginePage::loadStarted, [page_load] { page_load(PageLoadPhase::Started); });
  QObject::connect(page, &QWebEnginePage::loadFinished, [page_load](bool) { page_load(PageLoadPhase::Finished); });

  auto permissions = std::make_shared<PermissionHandler>();
  QObject::connect(page, &QWebEnginePage::featurePermissionRequested,
                   [page, permissions](const QUrl& origin, QWebEnginePage::Feature feature) {
                     // Without a prompt of our own, what the host does not allow is refused.
                     std::string asking = origin.toString(QUrl::RemovePath | QUrl::StripTrailingSlash).toStdString();
                     bool allowed =
                         *permissions && (*permissions)(permission_of(feature), asking) == PermissionAnswer::Allow;
                     page->setFeaturePermission(
                         origin, feature,
                         allowed ? QWebEnginePage::PermissionGrantedByUser : QWebEnginePage::PermissionDeniedByUser);
                   });
  view->on_close_requested = [weak, label] {
    if (auto app = weak.lock()) app->handle_close_requested(label);
  };
  view->on_focus_changed = [weak, label](bool focused) {
    if (auto app = weak.lock()) app->handle_focus_changed(label, focused);
  };
  // A page's window.close() asks like the close button does.
  QObject::connect(page, &QWebEnginePage::windowCloseRequested, view, [view] { view->close(); });

  view->setWindowFlags(flags_for(options));
  view->setWindowTitle(QString::fromStdString(options.title));
  if (const Icon& icon = core->context().icon; !icon.rgba.empty()) view->setWindowIcon(qicon_of(icon));
  view->resize(static_cast<int>(options.width), static_cast<int>(options.height));
  if (options.x && options.y) view->move(static_cast<int>(*options.x), static_cast<int>(*options.y));
  if (options.min_width || options.min_height) {
    view->setMinimumSize(static_cast<int>(options.min_width.value_or(0)),
                         static_cast<int>(options.min_height.value_or(0)));
  }
  if (!options.resizable) view->setFixedSize(view->size());
  // Through the window's input region, the one way clicks are switched later.
  if (options.ignore_cursor_events) InputRegion::of(*view).take_clicks_in({});
  if (options.skip_taskbar) keep_out_of_taskbar_and_pager(*view);
  // A window that floats over everything and never takes the focus (the
  // overlay over a game) is kept above fullscreen windows too.
  if (options.always_on_top && !options.focus) keep_above_all_windows(*view);
  if (options.transparent) {
    view->setAttribute(Qt::WA_TranslucentBackground);
    page->setBackgroundColor(Qt::transparent);
  }
  view->setUrl(page_url(options.url));
  if (options.visible) {
    if (options.fullscreen) {
      view->showFullScreen();
    } else if (options.maximized) {
      view->showMaximized();
    } else {
      view->show();
    }
    if (options.focus) {
      view->raise();
      view->activateWindow();
    }
  }
  return std::shared_ptr<NativeWindow>(std::make_shared<QtWindow>(view, permissions));
}

Expected<std::shared_ptr<NativeTray>> QtBackend::create_tray(const TrayOptions& options) {
  if (!app_) return make_error("the application is gone");
  auto tray = std::make_shared<QtTray>(options, options.icon ? qicon_of(*options.icon) : QIcon(), core_);
  trays_.push_back(tray);
  return std::shared_ptr<NativeTray>(tray);
}

void QtBackend::post_to_main(std::function<void()> fn) { post_to_qt_main(std::move(fn)); }

int QtBackend::run_loop() {
  if (exit_requested_.load()) return exit_code_.load();
  return QApplication::exec();
}

std::vector<Monitor> QtBackend::monitors() {
  std::vector<Monitor> monitors;
  on_main_and_wait([&monitors] {
    QList<QScreen*> screens = QGuiApplication::screens();
    // The primary screen first.
    screens.removeOne(QGuiApplication::primaryScreen());
    screens.prepend(QGuiApplication::primaryScreen());
    for (QScreen* screen : screens) {
      if (screen == nullptr) continue;
      double scale = screen->devicePixelRatio();
      QRect area = screen->geometry();
      monitors.push_back(Monitor{screen->name().toStdString(),
                                 Rect{area.x() * scale, area.y() * scale, area.width() * scale, area.height() * scale},
                                 scale});
    }
  });
  return monitors;
}

void QtBackend::exit_loop(int code) {
  if (exit_requested_.exchange(true)) return;
  exit_code_ = code;
  post_to_qt_main([code] { QCoreApplication::exit(code); });
}

void QtBackend::deliver_event(int page_id, const std::string& name, const Json& payload) {
  std::string json = payload.dump(-1, ' ', false, Json::error_handler_t::replace);
  post_to_main([this, page_id, name, json = std::move(json)] {
    auto found = pages_.find(page_id);
    if (found == pages_.end()) return;
    if (!found->second) {
      pages_.erase(found);
      return;
    }
    // Checked again here: the page may have left the app origin since the event was sent.
    auto core = core_.lock();
    if (core && core->page_hears_events(page_id)) found->second->send_event(name, json);
  });
}

}  // namespace nimbra
