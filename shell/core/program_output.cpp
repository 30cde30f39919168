#include "nimbra/program_output.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <streambuf>

#include "nimbra/files.h"

namespace nimbra {

namespace {

bool is_secret_name_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}

std::string lowered_ascii(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

// Whether a name (a run of letters, digits, "_" and "-") is one whose value
// is a credential wherever it stands.
bool is_secret_name(std::string_view name) {
  std::string text = lowered_ascii(name);
  for (const char* word : {"token", "secret", "password", "passwd", "apikey", "api_key", "api-key", "authorization",
                           "cookie", "sessionid", "session_id", "session-id"}) {
    if (text.find(word) != std::string::npos) return true;
  }
  return false;
}

bool is_scheme_word(std::string_view word) {
  std::string text = lowered_ascii(word);
  return text == "bearer" || text == "basic";
}

// The scrubber walks the text once, by hand: a pattern library's matcher
// recurses per character and could run out of stack on a long page line.
class Scrubber {
 public:
  explicit Scrubber(std::string_view text) : text_(text) {}

  std::string run() {
    while (at_ < text_.size()) {
      if (!is_secret_name_char(text_[at_])) {
        out_ += text_[at_++];
        continue;
      }
      std::size_t start = at_;
      while (at_ < text_.size() && is_secret_name_char(text_[at_])) ++at_;
      std::string_view word = text_.substr(start, at_ - start);
      out_.append(word);
      char before = start == 0 ? ' ' : text_[start - 1];
      if (is_scheme_word(word) && blank_follows()) {
        copy_blanks();
        filter_value(" \t\r\n\"',;");
      } else if ((before == '"' || before == '\'') && is_secret_name(word)) {
        quoted_field(before);
      } else if (is_secret_name(word) || (word == "code" && (before == '?' || before == '&' || before == '#'))) {
        named_value(before == '?' || before == '&' || before == '#' || before == ';');
      }
    }
    return std::move(out_);
  }

 private:
  bool blank_follows() const { return at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t'); }
  void copy_blanks() {
    while (blank_follows()) out_ += text_[at_++];
  }
  // Replaces what follows, up to one of `stops`, when anything does.
  void filter_value(std::string_view stops) {
    std::size_t start = at_;
    while (at_ < text_.size() && stops.find(text_[at_]) == std::string_view::npos) ++at_;
    if (at_ > start) out_.append(kFiltered);
  }
  // "name": "value" with either quote.
  void quoted_field(char quote) {
    std::size_t mark = at_;
    if (mark >= text_.size() || text_[mark] != quote) return;
    ++mark;
    while (mark < text_.size() && text_[mark] == ' ') ++mark;
    if (mark >= text_.size() || text_[mark] != ':') return;
    ++mark;
    while (mark < text_.size() && text_[mark] == ' ') ++mark;
    if (mark >= text_.size() || (text_[mark] != '"' && text_[mark] != '\'')) return;
    char opening = text_[mark];
    out_.append(text_.substr(at_, mark + 1 - at_));
    at_ = mark + 1;
    std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] != opening) at_ += text_[at_] == '\\' && at_ + 1 < text_.size() ? 2 : 1;
    if (at_ > start) out_.append(kFiltered);
  }
  // name=value, name: value; in an address the value ends at "&" or "#".
  void named_value(bool in_address) {
    std::size_t mark = at_;
    while (mark < text_.size() && text_[mark] == ' ') ++mark;
    if (mark >= text_.size() || (text_[mark] != '=' && text_[mark] != ':')) return;
    ++mark;
    while (mark < text_.size() && text_[mark] == ' ') ++mark;
    out_.append(text_.substr(at_, mark - at_));
    at_ = mark;
    // "Authorization: Bearer …" keeps the scheme's name.
    std::size_t word_end = at_;
    while (word_end < text_.size() && is_secret_name_char(text_[word_end])) ++word_end;
    if (is_scheme_word(text_.substr(at_, word_end - at_))) {
      out_.append(text_.substr(at_, word_end - at_));
      at_ = word_end;
      copy_blanks();
    }
    filter_value(in_address ? std::string_view("&# \t\r\n\"'") : std::string_view(" \t\r\n\"',;&)}]"));
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::string out_;
};

// A buffer that holds a line until it ends and then writes it scrubbed to
// its descriptor.
class ScrubbedLines {
 public:
  explicit ScrubbedLines(int fd) : fd_(fd) {}
  void add(std::string_view text) {
    std::lock_guard lock(mutex_);
    pending_.append(text);
    std::size_t end = pending_.rfind('\n');
    if (end == std::string::npos) return;
    write_out(scrub_secrets(std::string_view(pending_).substr(0, end + 1)));
    pending_.erase(0, end + 1);
  }
  void finish() {
    std::lock_guard lock(mutex_);
    if (!pending_.empty()) write_out(scrub_secrets(pending_));
    pending_.clear();
  }

 private:
  void write_out(const std::string& text) { write_all(fd_, text.data(), text.size()); }

  const int fd_;
  std::mutex mutex_;
  std::string pending_;
};

class ScrubbedBuffer : public std::streambuf {
 public:
  explicit ScrubbedBuffer(ScrubbedLines& lines) : lines_(lines) {}

 protected:
  int_type overflow(int_type c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    char one = traits_type::to_char_type(c);
    lines_.add(std::string_view(&one, 1));
    return c;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    lines_.add(std::string_view(text, static_cast<std::size_t>(count)));
    return count;
  }

 private:
  ScrubbedLines& lines_;
};

ssize_t write_cookie(void* lines, const char* text, std::size_t size) {
  static_cast<ScrubbedLines*>(lines)->add(std::string_view(text, size));
  return static_cast<ssize_t>(size);
}

FILE* scrubbed_stream(ScrubbedLines& lines) {
  cookie_io_functions_t calls{nullptr, write_cookie, nullptr, nullptr};
  FILE* stream = ::fopencookie(&lines, "w", calls);
  if (stream != nullptr) std::setvbuf(stream, nullptr, _IONBF, 0);
  return stream;
}

// Never destroyed: writers in other static objects' destructors still reach
// them at exit.
ScrubbedLines& output_lines() {
  static auto* kept = new ScrubbedLines(STDOUT_FILENO);
  return *kept;
}
ScrubbedLines& error_lines() {
  static auto* kept = new ScrubbedLines(STDERR_FILENO);
  return *kept;
}

}  // namespace

std::string scrub_secrets(std::string_view text) { return Scrubber(text).run(); }

void scrub_program_output() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    std::fflush(stdout);
    std::fflush(stderr);
    std::cout.flush();
    std::cerr.flush();
    // Never destroyed either: the standard streams flush them at exit, after
    // static objects are gone.
    auto* output = new ScrubbedBuffer(output_lines());
    auto* errors = new ScrubbedBuffer(error_lines());
    std::cout.rdbuf(output);
    std::cerr.rdbuf(errors);
    std::clog.rdbuf(errors);
    if (FILE* stream = scrubbed_stream(output_lines())) stdout = stream;
    if (FILE* stream = scrubbed_stream(error_lines())) stderr = stream;
    std::atexit([] {
      output_lines().finish();
      error_lines().finish();
    });
  });
}

}  // namespace nimbra
