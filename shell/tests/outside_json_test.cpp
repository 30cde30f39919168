#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Any parse of JSON text other than the bounded reader's: nlohmann's parse
// and its binary readers, and Qt's document reader.
const std::regex kOutsideParse(
    R"(\b(Json|json|ordered_json|nlohmann::json|nlohmann::ordered_json)::(parse|sax_parse|from_cbor|from_bson|)"
    R"(from_msgpack|from_ubjson|from_bjdata)\s*\(|QJsonDocument::fromJson\s*\(|"_json\b)");

const fs::path kReader = fs::path("shell") / "core" / "json_reader.cpp";

bool is_source(const fs::path& file) {
  std::string extension = file.extension().string();
  return extension == ".cpp" || extension == ".h" || extension == ".cc" || extension == ".inc";
}

// Test helpers parse this program's own output, and benchmarks compare the
// reader with a plain parse: neither reads text from outside.
bool is_program_source(const fs::path& relative) {
  for (const fs::path& part : relative) {
    if (part == "tests" || part == "bench") return false;
  }
  return is_source(relative);
}

// Whether a line parses JSON; the pattern runs only on lines that name one
// of its words, which keeps the walk of the tree quick.
bool parses(const std::string& line) {
  for (const char* word : {"parse", "from_", "fromJson", "_json"}) {
    if (line.find(word) != std::string::npos) return std::regex_search(line, kOutsideParse);
  }
  return false;
}

std::vector<std::string> outside_parses(const fs::path& root, bool& reader_seen) {
  std::vector<std::string> found;
  for (const char* top : {"host", "shell"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      fs::path relative = fs::relative(entry.path(), root);
      if (!entry.is_regular_file() || !is_program_source(relative)) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      bool parsed = false;
      for (std::string line; !parsed && std::getline(in, line);) parsed = parses(line);
      if (relative == kReader) {
        reader_seen = parsed;
      } else if (parsed) {
        found.push_back(relative.string());
      }
    }
  }
  return found;
}

TEST(OutsideJson, OnlyTheBoundedReaderParsesJsonText) {
  bool reader_seen = false;
  std::vector<std::string> found = outside_parses(CORVANE_SOURCE_DIR, reader_seen);
  // The walk reached the reader and the pattern matches its parse, so an
  // empty list below means no other file parses.
  EXPECT_TRUE(reader_seen);
  EXPECT_TRUE(found.empty()) << "JSON parsed outside nimbra::read_json in: " << testing::PrintToString(found);
}

TEST(OutsideJson, ThePatternCatchesEachFormOfParse) {
  struct Case {
    const char* line;
    bool parse;
  } cases[] = {
      {"auto j = nlohmann::json::parse(in, nullptr, false);", true},
      {"nimbra::Json manifest = nimbra::Json::parse(text);", true},
      {"Json v = Json::parse (text);", true},
      {"auto v = nlohmann::ordered_json::from_cbor(bytes);", true},
      {"auto doc = QJsonDocument::fromJson(bytes);", true},
      {R"(auto v = "{}"_json;)", true},
      {"auto v = nimbra::read_json(text);", false},
      {"std::string dump = value.dump();", false},
      {"parse_version(text);", false},
  };
  for (const auto& c : cases) EXPECT_EQ(parses(c.line), c.parse) << c.line;
}

}  // namespace
