#include "nimbra/assets.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <utility>

namespace nimbra {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool starts_with_ignoring_case(const Bytes& body, std::size_t offset, std::string_view prefix) {
  if (body.size() < offset + prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(body[offset + i]) != prefix[i]) return false;
  }
  return true;
}

bool looks_like_html(const Bytes& body) {
  std::size_t start = 0;
  if (body.size() >= 3 && body[0] == 0xEF && body[1] == 0xBB && body[2] == 0xBF) start = 3;
  while (start < body.size() && std::isspace(body[start])) ++start;
  return starts_with_ignoring_case(body, start, "<!doctype html") || starts_with_ignoring_case(body, start, "<html");
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string escape_attribute(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '"') {
      out += "&quot;";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

DirectoryAssets::DirectoryAssets(std::filesystem::path root) : root_(std::move(root)) {}

std::optional<Bytes> DirectoryAssets::get(std::string_view key) const {
  if (key.empty() || key.front() != '/') return std::nullopt;
  std::error_code error;
  auto root = std::filesystem::canonical(root_, error);
  if (error) return std::nullopt;
  auto file = std::filesystem::weakly_canonical(root / std::filesystem::path(key.substr(1)), error);
  if (error) return std::nullopt;
  // Resolved, so ".." and links are already followed: the file must still be
  // inside the folder.
  auto [root_end, file_it] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  if (root_end != root.end() || !std::filesystem::is_regular_file(file, error)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int high = hex_value(text[i + 1]);
      int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string content_type_for(std::string_view path, const Bytes& body) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kTypes{{
      {".html", "text/html"},       {".htm", "text/html"},         {".js", "text/javascript"},
      {".mjs", "text/javascript"},  {".css", "text/css"},          {".json", "application/json"},
      {".svg", "image/svg+xml"},    {".png", "image/png"},         {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},      {".webp", "image/webp"},       {".gif", "image/gif"},
      {".ico", "image/x-icon"},     {".woff2", "font/woff2"},      {".woff", "font/woff"},
      {".ttf", "font/ttf"},         {".wav", "audio/wav"},         {".mp3", "audio/mpeg"},
      {".mp4", "video/mp4"},        {".wasm", "application/wasm"}, {".txt", "text/plain"},
      {".map", "application/json"},
  }};
  std::string name = lower(path);
  auto dot = name.rfind('.');
  if (dot != std::string::npos && name.find('/', dot) == std::string::npos) {
    std::string_view extension = std::string_view(name).substr(dot);
    for (const auto& [ext, type] : kTypes) {
      if (ext == extension) return std::string(type);
    }
  }
  return looks_like_html(body) ? "text/html" : "application/octet-stream";
}

Bytes with_policy_meta(const Bytes& html, const std::string& policy) {
  std::string meta = "<meta http-equiv=\"Content-Security-Policy\" content=\"" + escape_attribute(policy) + "\">";
  std::string text(html.begin(), html.end());
  std::string folded = lower(text);
  std::size_t at = 0;
  // After the opening head tag when there is one, so that the policy comes
  // before every script and style of the page.
  for (std::size_t head = folded.find("<head"); head != std::string::npos; head = folded.find("<head", head + 1)) {
    char next = head + 5 < folded.size() ? folded[head + 5] : '\0';
    if (next == '>' || std::isspace(static_cast<unsigned char>(next))) {
      auto close = folded.find('>', head);
      if (close != std::string::npos) at = close + 1;
      break;
    }
  }
  text.insert(at, meta);
  return Bytes(text.begin(), text.end());
}

std::optional<ServedAsset> serve_app_asset(const AssetProvider& assets, std::string_view path,
                                           const std::string& content_security_policy) {
  std::string name = percent_decode(path);
  while (!name.empty() && name.front() == '/') name.erase(name.begin());
  if (!name.empty() && name.back() == '/') name.pop_back();
  if (name.empty()) name = "index.html";
  for (const std::string& key :
       {"/" + name, "/" + name + ".html", "/" + name + "/index.html", std::string("/index.html")}) {
    if (auto body = assets.get(key)) {
      ServedAsset served{std::move(*body), ""};
      served.content_type = content_type_for(key, served.body);
      if (served.content_type == "text/html" && !content_security_policy.empty()) {
        served.body = with_policy_meta(served.body, content_security_policy);
      }
      return served;
    }
  }
  return std::nullopt;
}

}  // namespace nimbra
