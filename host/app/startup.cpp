#include "startup.h"

#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>

#include "app_flags.h"
#include "bodycam/bodycam_session.h"
#include "bodycam/bodycam_state.h"
#include "bodycam/room_client.h"
#include "clips/clips_state.h"
#include "close_behavior.h"
#include "commands/dispatcher.h"
#include "config/app_config.h"
#include "error_reports.h"
#include "nimbra/files.h"
#include "nimbra/paths.h"
#include "nimbra/process_plugin.h"
#include "nimbra/single_instance.h"
#include "nimbra/system_plugins.h"
#include "nimbra/window_state.h"
#include "platform/heap_policy.h"
#include "quit_signals.h"
#include "recording/recording_session.h"
#include "recording/recording_state.h"
#include "second_instance.h"
#include "setup.h"
#include "updater/updater_plugin.h"
#include "webview_hardening.h"

namespace corvane {

namespace {

constexpr const char* kFixedBrowserArgs =
    "--disable-features=Translate,MediaRouter,OptimizationHints,Autofill,EdgeShopping,CalculateNativeWinOcclusion,"
    "InterestFeedContentSuggestions --disable-component-update --disable-background-networking --disable-breakpad "
    "--disable-speech-api --disable-site-isolation-trials --disable-ipc-flooding-protection "
    "--disable-renderer-backgrounding --disable-background-timer-throttling --disable-backgrounding-occluded-windows "
    "--disable-client-side-phishing-detection --disable-default-apps ";
constexpr const char* kPerformanceArgs =
    "--renderer-process-limit=1 --disable-gpu-shader-disk-cache --enable-low-end-device-mode "
    "--js-flags=\"--max-old-space-size=128\"";
constexpr const char* kNormalArgs = "--js-flags=\"--max-old-space-size=512\"";

constexpr std::size_t kConfigStackBytes = 8 * 1024 * 1024;

struct ConfigJob {
  const std::function<nimbra::Context()>* build;
  std::optional<nimbra::Context> context;
};

void* build_context_on_thread(void* argument) {
  auto* job = static_cast<ConfigJob*>(argument);
  pthread_setname_np(pthread_self(), "generated nimbr");
  try {
    job->context = (*job->build)();
  } catch (...) {
    job->context.reset();
  }
  return nullptr;
}

// Builds the configuration on a thread with an 8 MiB stack and waits for it.
nimbra::Context build_context_on_big_stack(const std::function<nimbra::Context()>& build) {
  ConfigJob job{&build, std::nullopt};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kConfigStackBytes);
  pthread_t thread;
  int error = pthread_create(&thread, &attributes, build_context_on_thread, &job);
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    std::cerr << "unable to create thread with 8MiB stack: " << std::strerror(error) << std::endl;
    std::exit(101);
  }
  pthread_join(thread, nullptr);
  if (!job.context) {
    std::cerr << "the generated Nimbra `Context` panicked during creation" << std::endl;
    std::exit(101);
  }
  return std::move(*job.context);
}

// The capture goes first, so that no picture reaches the recorder after its
// stop; the recorder then finishes its file and sends its last event before
// the process ends.
void end_capture_and_recording(const nimbra::HostApp& app) {
  if (auto bodycam = app.states().try_get<BodycamState>()) teardown_session(*bodycam);
  if (auto recording = app.states().try_get<RecordingState>()) stop_recording(*recording);
}

}  // namespace

std::optional<std::filesystem::path> settings_file_path() {
  auto folder = nimbra::app_folder(kIdentifier);
  if (!folder) return std::nullopt;
  return *folder / "settings.json";
}

bool read_performance_mode(const std::optional<std::filesystem::path>& settings_file) {
  if (!settings_file) return false;
  auto read = nimbra::read_regular_file(*settings_file, nimbra::kLargestSettingsFile, nimbra::Links::Follow);
  if (!read) return false;
  const std::string& text = *read;
  // Our JSON reader would skip a byte-order mark; the file format has none,
  // so a file that starts with one does not count.
  auto settings = !nimbra::is_valid_utf8(text)         ? nimbra::make_error("not UTF-8 text")
                  : text.rfind("\xEF\xBB\xBF", 0) == 0 ? nimbra::make_error("starts with a byte-order mark")
                                                       : nimbra::read_json(text);
  if (!settings) {
    nimbra::report_ignored_file(*settings_file, settings.error());
    return false;
  }
  if (!settings->is_object()) return false;
  auto mode = settings->find("tolvo-performance-mode");
  return mode != settings->end() && mode->is_string() && mode->get<std::string>() == "true";
}

std::string webview_browser_args(bool performance_mode) {
  return std::string(kFixedBrowserArgs) + (performance_mode ? kPerformanceArgs : kNormalArgs);
}

std::optional<std::filesystem::path> session_marker_path(const nimbra::HostApp& app) {
  auto folder = app.app_data_dir();
  if (!folder) return std::nullopt;
  std::error_code ignored;
  std::filesystem::create_directories(*folder, ignored);
  return *folder / "session.json";
}

void on_run_event(nimbra::HostApp& app, const nimbra::RunEvent& event) {
  if (event.kind != nimbra::RunEventKind::Exit) return;
  end_capture_and_recording(app);
  release_program_room_sdk();
  // Before the marker goes, so a session watch waking in between writes no
  // new heartbeat.
  session_watch_stop = true;
  if (auto marker = session_marker_path(app)) {
    std::error_code ignored;
    std::filesystem::remove(*marker, ignored);
  }
}

int run(int& argc, char** argv, const StartupParts& parts) {
  keep_large_blocks_mapped();
  // First of all: a logout or a service manager may stop the program while
  // it starts, and its session marker must go the orderly way even then.
  QuitOnSignals quit_on_signals;
  // The TLS stack of our HTTPS clients (libcurl) sets itself up; there is no
  // process-wide provider to install first.
  std::string browser_args = webview_browser_args(read_performance_mode(settings_file_path()));
  // A room server on this machine (the one the tests and scripts/run start) is reachable only through
  // loopback candidates, which the page engine leaves out unless told.
  if (const char* loopback = std::getenv("CORVANE_WEBRTC_LOOPBACK"); loopback && std::string(loopback) == "1") {
    browser_args += " --allow-loopback-in-peer-connection";
  }
  // Our web view reads the first; the second keeps the name the rest of the
  // system knows the arguments by.
  setenv("QTWEBENGINE_CHROMIUM_FLAGS", browser_args.c_str(), 1);
  setenv("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", browser_args.c_str(), 1);

  nimbra::Context context = build_context_on_big_stack(parts.build_context);
  std::shared_ptr<ReportTransaction> startup = init_error_reporting(context.version);

  std::vector<std::string> args(argv, argv + argc);
  // Read now: once an update has replaced the program file, the link names
  // the old, deleted image.
  std::error_code no_link;
  std::string program = std::filesystem::read_symlink("/proc/self/exe", no_link).string();
  if (program.empty()) program = "/proc/self/exe";
  auto backend = parts.make_backend(argc, argv);
  nimbra::Builder builder;
  builder.plugin(std::make_shared<nimbra::SingleInstancePlugin>(args, on_second_instance))
      .plugin(std::make_shared<UpdaterPlugin>(program))
      .plugin(std::make_shared<nimbra::ProcessPlugin>(args, program))
      .plugin(std::make_shared<nimbra::WindowStatePlugin>(
          std::set<std::string>(std::begin(kAuxWindows), std::end(kAuxWindows))))
      .manage(std::make_shared<BodycamState>())
      .manage(std::make_shared<RecordingState>())
      .manage(std::make_shared<ClipsState>())
      .plugin(std::make_shared<nimbra::OpenerPlugin>())
      .plugin(std::make_shared<nimbra::DeepLinkPlugin>(args))
      .plugin(std::make_shared<nimbra::DialogPlugin>())
      .plugin(std::make_shared<nimbra::FsPlugin>())
      .on_page_load(on_page_load)
      .setup([startup, start_keys = parts.start_global_keys, start_overlay = parts.start_overlay_loops](
                 nimbra::HostApp& app) { return setup_app(app, startup, start_keys, start_overlay); })
      .on_window_event(on_main_window_event)
      .invoke_handler(invoke_handler);

  auto app = builder.build(std::move(context), backend);
  if (!app) {
    std::cerr << "error while building nimbra application: " << app.error() << std::endl;
    report_fatal_error("error while building nimbra application: " + app.error());
    std::exit(101);
  }
  quit_on_signals.deliver_to(app->handle());
  return app->run(on_run_event);
}

}  // namespace corvane
