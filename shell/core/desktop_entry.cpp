#include "nimbra/desktop_entry.h"

#include <string_view>

namespace nimbra {

namespace {

// The characters that make an argument need quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
// The characters that need a backslash inside the quotes.
constexpr std::string_view kEscapedInQuotes = "\"`$\\";

std::string in_quotes(const std::string& argument) {
  std::string out = "\"";
  for (char c : argument) {
    if (kEscapedInQuotes.find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out + '"';
}

// The escapes of a string value, which a reader undoes before it unquotes.
std::string as_string_value(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::string desktop_exec_argument(const std::string& argument) {
  std::string literal;
  for (char c : argument) {
    literal += c;
    if (c == '%') literal += '%';
  }
  bool reserved = literal.find_first_of(kReserved) != std::string::npos;
  return as_string_value(reserved ? in_quotes(literal) : literal);
}

}  // namespace nimbra
