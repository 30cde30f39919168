#include "session/crash_report.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <map>

#include "nimbra/files.h"
#include "nimbra/json.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

// Windows writes reports of a few kilobytes.
constexpr std::uint64_t kLargestReport = 1 << 20;

std::string lower_ascii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string trim(const std::string& text) {
  auto first = text.find_first_not_of(" \t\r\n\v\f");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n\v\f") - first + 1);
}

void append_utf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::uint64_t unix_seconds(fs::file_time_type time) {
  auto system = std::chrono::file_clock::to_sys(time);
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
  return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
}

bool is_name_end(char c) { return c == '"' || c == '/' || c == '\\' || c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::vector<WerSignature> parse_wer_signatures(const std::string& text) {
  std::map<std::uint32_t, std::pair<std::optional<std::string>, std::optional<std::string>>> by_index;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? text.size() + 1 : end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("Sig[", 0) != 0) continue;
    auto close = line.find("].");
    if (close == std::string::npos) continue;
    std::string_view index_text = std::string_view(line).substr(4, close - 4);
    if (!index_text.empty() && index_text.front() == '+') index_text.remove_prefix(1);
    std::uint32_t index = 0;
    auto [parsed_end, error] = std::from_chars(index_text.data(), index_text.data() + index_text.size(), index);
    if (index_text.empty() || error != std::errc() || parsed_end != index_text.data() + index_text.size()) continue;
    std::string rest = line.substr(close + 2);
    if (rest.rfind("Name=", 0) == 0) {
      by_index[index].first = trim(rest.substr(5));
    } else if (rest.rfind("Value=", 0) == 0) {
      by_index[index].second = trim(rest.substr(6));
    }
  }
  std::vector<WerSignature> signatures;
  for (const auto& [index, entry] : by_index) {
    if (entry.first) signatures.push_back(WerSignature{index, *entry.first, entry.second.value_or("")});
  }
  return signatures;
}

std::string wer_field(const std::vector<WerSignature>& signatures, const std::string& wanted) {
  for (const auto& signature : signatures) {
    if (signature.name.size() == wanted.size() && lower_ascii(signature.name) == lower_ascii(wanted)) {
      return signature.value;
    }
  }
  return "?";
}

std::string redact_home(const std::string& input) {
  std::string text = input;
  if (const char* profile = std::getenv("USERPROFILE"); profile != nullptr && *profile != '\0') {
    std::string home = nimbra::lossy_utf8(profile);
    for (std::size_t at = text.find(home); at != std::string::npos; at = text.find(home, at + 1)) {
      text.replace(at, home.size(), "~");
    }
  }
  for (const std::string marker : {"/Users/", "\\Users\\"}) {
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
      std::size_t name_start = at + marker.size();
      std::size_t name_end = name_start;
      while (name_end < text.size() && !is_name_end(text[name_end])) ++name_end;
      std::string name = text.substr(name_start, name_end - name_start);
      if (!name.empty() && name != "~" && name != "Shared" && name != "Public") {
        text.replace(name_start, name.size(), "~");
      }
    }
  }
  return text;
}

std::string decode_report(const std::string& bytes) {
  if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
      static_cast<unsigned char>(bytes[1]) != 0xFE) {
    return nimbra::lossy_utf8(bytes);
  }
  std::vector<std::uint16_t> units;
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    units.push_back(static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[i]) |
                                               (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  }
  std::string text;
  for (std::size_t i = 0; i < units.size(); ++i) {
    std::uint32_t unit = units[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      append_utf8(text, 0x10000 + ((unit - 0xD800) << 10) + (units[++i] - 0xDC00));
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      append_utf8(text, 0xFFFD);
    } else {
      append_utf8(text, unit);
    }
  }
  return text;
}

std::optional<CrashReport> find_crash_report(std::uint64_t started_at, const fs::path& executable) {
  const char* local = std::getenv("LOCALAPPDATA");
  if (local == nullptr || executable.filename().empty()) return std::nullopt;
  std::string key = lower_ascii(nimbra::lossy_utf8(executable.filename().string())).substr(0, 16);
  fs::path base = fs::path(local) / "Microsoft" / "Windows" / "WER";
  std::optional<fs::path> kept;
  fs::file_time_type kept_time;
  for (const char* folder : {"ReportArchive", "ReportQueue"}) {
    std::error_code error;
    fs::directory_iterator entries(base / folder, error);
    if (error) continue;
    for (auto entry = entries; entry != fs::directory_iterator(); entry.increment(error)) {
      if (error) break;
      std::string name = lower_ascii(nimbra::lossy_utf8(entry->path().filename().string()));
      if (name.rfind("appcrash_", 0) != 0 || name.find(key) == std::string::npos) continue;
      std::error_code time_error;
      auto written = entry->last_write_time(time_error);
      if (time_error || unix_seconds(written) < started_at) continue;
      if (!kept || written > kept_time) {
        kept = entry->path();
        kept_time = written;
      }
    }
  }
  if (!kept) return std::nullopt;
  auto bytes = nimbra::read_regular_file(*kept / "Report.wer", kLargestReport, nimbra::Links::Refuse);
  if (!bytes) return std::nullopt;
  auto signatures = parse_wer_signatures(decode_report(*bytes));
  CrashReport report;
  report.summary =
      "exception " + wer_field(signatures, "Exception Code") + " in " + wer_field(signatures, "Fault Module Name");
  for (const auto& signature : signatures) report.details += signature.name + ": " + signature.value + "\n";
  report.details = redact_home(report.details);
  return report;
}

}  // namespace corvane
