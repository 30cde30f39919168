#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// A crash report of our program written since the previous run began.
struct CrashReport {
  std::string summary;  // "exception <code> in <module>"
  std::string details;  // every signature, one "name: value" per line, home folders redacted
};

struct WerSignature {
  std::uint32_t index = 0;
  std::string name;
  std::string value;
};

// The "Sig[N].Name=" and "Sig[N].Value=" lines of a report, by index.
std::vector<WerSignature> parse_wer_signatures(const std::string& text);

// The value of the first signature whose name matches, A to Z without regard
// to case; "?" when none does.
std::string wer_field(const std::vector<WerSignature>& signatures, const std::string& wanted);

// User names in home-folder paths become "~".
std::string redact_home(const std::string& text);

// A report file as text: UTF-16 LE after the FF FE mark, else UTF-8.
std::string decode_report(const std::string& bytes);

// The newest "AppCrash_" report for `executable` in the crash-report folders
// under $LOCALAPPDATA (the Windows layout; absent on other systems), last
// written no earlier than `started_at`.
std::optional<CrashReport> find_crash_report(std::uint64_t started_at, const std::filesystem::path& executable);

}  // namespace corvane
