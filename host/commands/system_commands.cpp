#include "commands/system_commands.h"

#include <malloc.h>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <vector>

#include "platform/child_process.h"
#include "platform/foreground_window.h"

namespace corvane {

namespace {

using nimbra::CommandRequest;
using nimbra::HostApp;

constexpr const char* kAudioKey = "HKCU\\Software\\Microsoft\\Multimedia\\Audio";

bool unicode_space(const std::string& text, std::size_t at, std::size_t& length) {
  static const char* kSpaces[] = {"\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\xA8",
                                  "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
  unsigned char c = static_cast<unsigned char>(text[at]);
  if (c == ' ' || (c >= '\t' && c <= '\r')) return length = 1, true;
  for (const char* space : kSpaces) {
    std::string_view s(space);
    if (text.compare(at, s.size(), s) == 0) return length = s.size(), true;
  }
  // U+2000 to U+200A.
  if (text.compare(at, 2, "\xE2\x80") == 0 && at + 2 < text.size()) {
    unsigned char last = static_cast<unsigned char>(text[at + 2]);
    if (last >= 0x80 && last <= 0x8A) return length = 3, true;
  }
  return false;
}

std::vector<std::string> pieces(const std::string& text) {
  std::vector<std::string> out;
  std::string current;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = 0;
    if (unicode_space(text, i, length)) {
      if (!current.empty()) out.push_back(std::move(current));
      current.clear();
      i += length;
    } else {
      current += text[i++];
    }
  }
  if (!current.empty()) out.push_back(std::move(current));
  return out;
}

}  // namespace

std::uint32_t ducking_value_from(const std::string& output) {
  for (const std::string& piece : pieces(nimbra::lossy_utf8(output))) {
    if (piece.rfind("0x", 0) != 0) continue;
    std::string_view digits = piece;
    while (digits.substr(0, 2) == "0x") digits.remove_prefix(2);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return 1;
    return value;
  }
  return 1;
}

std::string reg_add_failure(std::uint32_t exit_code) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%x", exit_code);
  return "reg add failed: exit code: " + ((exit_code & 0x80000000u) ? std::string(hex) : std::to_string(exit_code));
}

void greet(HostApp&, CommandRequest& request, const CommandArgs& args) {
  request.reply.resolve("Hello, " + args.text("name").value() + "! You've been greeted from the Corvane host.");
}

void log_to_console(HostApp&, CommandRequest& request, const CommandArgs& args) {
  std::cout << "[Frontend] " << args.text("msg").value() << std::endl;
  request.reply.resolve(nullptr);
}

void foreground_window(HostApp&, CommandRequest& request, const CommandArgs&) {
  auto window = foreground_window_source().current();
  if (!window) return void(request.reply.resolve(nullptr));
  nimbra::Json info = nimbra::Json::object();
  info["title"] = nimbra::lossy_utf8(window->title);
  info["app"] = nimbra::lossy_utf8(window->app);
  info["x"] = window->x;
  info["y"] = window->y;
  info["width"] = window->width;
  info["height"] = window->height;
  request.reply.resolve(info);
}

void clean_memory(HostApp&, CommandRequest& request, const CommandArgs&) {
  // Freed heap goes back to the system.
  malloc_trim(0);
  request.reply.resolve(nullptr);
}

void windows_ducking_preference(HostApp&, CommandRequest& request, const CommandArgs&) {
  auto result = run_and_capture("reg", {"query", kAudioKey, "/v", "UserDuckingPreference"});
  if (!result) return void(request.reply.resolve(nullptr));
  if (result->exit_code != 0) return void(request.reply.resolve(1));
  request.reply.resolve(ducking_value_from(result->output));
}

void disable_windows_ducking(HostApp&, CommandRequest& request, const CommandArgs&) {
  auto code =
      run_and_wait("reg", {"add", kAudioKey, "/v", "UserDuckingPreference", "/t", "REG_DWORD", "/d", "3", "/f"});
  if (!code) return void(request.reply.reject(code.error()));
  if (*code != 0) return void(request.reply.reject(reg_add_failure(static_cast<std::uint32_t>(*code))));
  request.reply.resolve(nullptr);
}

void open_windows_sound_settings(HostApp&, CommandRequest& request, const CommandArgs&) {
  // The desktop's own sound settings, where one is installed.
  for (const auto& [program, args] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"control", {"mmsys.cpl,,3"}}, {"pavucontrol", {}}, {"gnome-control-center", {"sound"}}}) {
    if (on_path(program)) {
      start_detached(program, args);
      break;
    }
  }
  request.reply.resolve(nullptr);
}

void host_platform(HostApp&, CommandRequest& request, const CommandArgs&) { request.reply.resolve("linux"); }

}  // namespace corvane
