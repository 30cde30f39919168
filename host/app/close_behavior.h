#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/tray_labels.h"
#include "nimbra/app.h"

namespace corvane {

// The windows that go with the main window, destroyed when it closes.
inline constexpr const char* kAuxWindows[] = {"overlay-hud", "overlay-edit", "popout-map", "popout-bodycams"};

// What closing the main window does, as the front end last chose it.
enum class CloseBehavior : std::uint8_t { Quit = 0, Tray = 1, Ask = 2 };
extern std::atomic<CloseBehavior> close_behavior;
// Set by quit_app_now and never cleared: the next close of the main window quits.
extern std::atomic<bool> force_quit;

// When the host last asked the member what closing should do, on a
// monotonic clock that tests replace.
struct ClosePrompt {
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  std::mutex mutex;
  std::optional<std::chrono::steady_clock::time_point> asked_at;
  Clock now = [] { return std::chrono::steady_clock::now(); };
};
extern ClosePrompt last_close_prompt;

// The two items of the tray icon's menu; registered once the tray exists.
struct TrayMenuItems {
  nimbra::TrayMenuItem open;
  nimbra::TrayMenuItem quit;
};

// Takes the front end's choice ("tray", "ask", anything else quits),
// forgets the last question and builds or retitles the tray. The choice
// applies even when the first build of the tray fails with its text.
nimbra::Status set_close_behavior(const nimbra::HostApp& app, const std::string& behavior, const TrayLabels& labels);

// Puts the main window away: hidden when the tray icon shows, minimised
// when there is no icon to bring it back from.
void hide_to_tray(const nimbra::HostApp& app);

// Quits as if the member chose to: the main window closes for good, and its
// destruction ends the program; without a main window the loop ends at once.
void quit_app_now(const nimbra::HostApp& app);

// Un-minimises, shows and focuses the main window.
void show_main_window(const nimbra::HostApp& app);

// Destroys the auxiliary windows that exist; no close request is raised.
void close_aux_windows(const nimbra::HostApp& app);

// The main window's close requests follow the chosen behaviour; its
// destruction ends the program with exit code 0. Other windows are left alone.
void on_main_window_event(nimbra::HostApp& app, nimbra::Window& window, nimbra::WindowEvent& event);

}  // namespace corvane
