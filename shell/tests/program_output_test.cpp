#include "nimbra/program_output.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nimbra::scrub_secrets;

TEST(ProgramOutput, CredentialsAreFilteredWhereverALineHoldsThem) {
  struct Case {
    const char* line;
    const char* scrubbed;
  } cases[] = {
      {"js: GET /api/me Authorization: Bearer eyJhbGci.abc-123", "js: GET /api/me Authorization: Bearer [Filtered]"},
      {"js: fetch https://x.example/ws/chat?token=s3cr3t&room=4",
       "js: fetch https://x.example/ws/chat?token=[Filtered]&room=4"},
      {"tolvo://auth#access_token=abc&session_token=def", "tolvo://auth#access_token=[Filtered]&session_token=[Filtered]"},
      {"redirect to /cb?code=xyz&state=1", "redirect to /cb?code=[Filtered]&state=1"},
      {R"(js: {"refreshToken":"r1","name":"Lucía","password" : "hunter2"})",
       R"(js: {"refreshToken":"[Filtered]","name":"Lucía","password" : "[Filtered]"})"},
      {"js: {'apiKey': 'k'}", "js: {'apiKey': '[Filtered]'}"},
      {"livekit token=abc.def.ghi joined", "livekit token=[Filtered] joined"},
      {"Cookie: sid=1; other=2", "Cookie: [Filtered]; other=2"},
      {"bodycam: no room token, capturing for the recorder only",
       "bodycam: no room token, capturing for the recorder only"},
      {"recording: bodycam-20240309-070010-0000.mp4 saved", "recording: bodycam-20240309-070010-0000.mp4 saved"},
      {"the code is 42", "the code is 42"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(scrub_secrets(c.line), c.scrubbed) << c.line;
  // A long page line is walked without running out of stack.
  std::string long_line = "js: " + std::string(1 << 22, 'a') + " token=t";
  EXPECT_EQ(scrub_secrets(long_line), "js: " + std::string(1 << 22, 'a') + " token=[Filtered]");
}

// Runs `write` in a child whose output and error output are files, after the
// program's start installed the scrubber, and answers both files' text.
std::pair<std::string, std::string> written_by_child(const std::function<void()>& write) {
  fs::path folder = fs::temp_directory_path() / ("corvane-output-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  fs::path out = folder / "out", err = folder / "err";
  std::fflush(nullptr);
  pid_t child = ::fork();
  if (child == 0) {
    std::FILE* out_file = std::fopen(out.c_str(), "w");
    std::FILE* err_file = std::fopen(err.c_str(), "w");
    ::dup2(::fileno(out_file), STDOUT_FILENO);
    ::dup2(::fileno(err_file), STDERR_FILENO);
    nimbra::scrub_program_output();
    write();
    std::exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  auto read = [](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::pair<std::string, std::string> texts{read(out), read(err)};
  if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0)) ADD_FAILURE() << texts.second.substr(0, 3000);
  fs::remove_all(folder);
  return texts;
}

// Each way the program's code writes a line, the toolkit's too (its message
// handler prints with fprintf to stderr), with a secret written in pieces.
TEST(ProgramOutput, EveryWayOfWritingALineIsScrubbed) {
  const std::string secret = "s3cr3t-value";
  struct Case {
    const char* writer;
    std::function<void()> write;
    bool to_output;
  } cases[] = {
      {"std::cerr in pieces", [&] { std::cerr << "bodycam: Bearer " << secret << std::endl; }, false},
      {"std::clog", [&] { std::clog << "token=" << secret << '\n'; }, false},
      {"fprintf to stderr", [&] { std::fprintf(stderr, "js: ?token=%s&x=1\n", secret.c_str()); }, false},
      {"fputs to stderr in pieces",
       [&] {
         std::fputs("updater: Authorization: Bearer ", stderr);
         std::fputs((secret + "\n").c_str(), stderr);
       },
       false},
      {"perror", [&] { errno = ENOENT, std::perror(("password=" + secret).c_str()); }, false},
      {"an unfinished line at exit", [&] { std::cerr << "token=" << secret; }, false},
      {"std::cout", [&] { std::cout << "[Frontend] {\"token\":\"" << secret << "\"}" << std::endl; }, true},
      {"printf", [&] { std::printf("Bearer %s\n", secret.c_str()); }, true},
  };
  for (const Case& c : cases) {
    auto [out, err] = written_by_child(c.write);
    const std::string& text = c.to_output ? out : err;
    EXPECT_EQ(text.find(secret), std::string::npos) << c.writer << ": " << text;
    EXPECT_NE(text.find("[Filtered]"), std::string::npos) << c.writer << ": " << text;
  }
}

bool is_writer_source(const fs::path& relative) {
  for (const fs::path& part : relative) {
    if (part == "tests" || part == "bench" || part == "e2e" || part == "tools") return false;
  }
  std::string extension = relative.extension().string();
  return extension == ".cpp" || extension == ".h";
}

// Lines that write the program's output or error output: through the
// streams the scrubber holds, or past them to the descriptors.
const std::regex kThroughStreams(R"(std::(cerr|clog|cout)\b|\bstd(err|out)\b|\bperror\s*\(|\bprintf\s*\(|\bputs\s*\()");
const std::regex kPastStreams(
    R"(STD(ERR|OUT)_FILENO|\b(::)?write\s*\(\s*[12]\s*,|\bdprintf\s*\(|\bsyslog\s*\(|sd_journal_|\bvwarnx?\s*\(|\berr\s*\(\s*\d)");

// The scrubber writes to the descriptors itself; the child process runner
// joins a child's error output to a pipe the program reads.
const std::vector<fs::path> kPastStreamsAllowed = {fs::path("shell/core/program_output.cpp"),
                                                   fs::path("host/platform/child_process_linux.cpp")};

TEST(ProgramOutput, EveryWriterOfTheProgramWritesThroughTheScrubbedStreams) {
  std::vector<std::string> past, writers;
  for (const char* top : {"host", "shell"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(CORVANE_SOURCE_DIR) / top)) {
      fs::path relative = fs::relative(entry.path(), CORVANE_SOURCE_DIR);
      if (!entry.is_regular_file() || !is_writer_source(relative)) continue;
      std::ifstream in(entry.path());
      int number = 0;
      for (std::string line; std::getline(in, line);) {
        ++number;
        // The patterns run only on lines that name one of their words, which
        // keeps the walk of the tree quick.
        bool named = false;
        for (const char* word : {"cerr", "clog", "cout", "stderr", "stdout", "perror", "printf", "puts", "FILENO",
                                 "write", "syslog", "journal", "warn", "err("}) {
          named = named || line.find(word) != std::string::npos;
        }
        if (!named) continue;
        std::string where = relative.string() + ":" + std::to_string(number);
        if (std::regex_search(line, kThroughStreams)) writers.push_back(where);
        bool allowed = std::find(kPastStreamsAllowed.begin(), kPastStreamsAllowed.end(), relative) !=
                       kPastStreamsAllowed.end();
        if (!allowed && std::regex_search(line, kPastStreams)) past.push_back(where + ": " + line);
      }
    }
  }
  // The walk met the program's writers (dozens of them), so an empty list of
  // writers past the streams means there is none.
  EXPECT_GT(writers.size(), 20u);
  EXPECT_TRUE(past.empty()) << testing::PrintToString(past);
  // The program installs the scrubber before anything else, and the toolkit
  // writes its messages to the scrubbed stderr.
  std::ifstream main_file(fs::path(CORVANE_SOURCE_DIR) / "host/app/main.cpp");
  std::string main_text(std::istreambuf_iterator<char>(main_file), {});
  std::smatch first;
  ASSERT_TRUE(std::regex_search(main_text, first, std::regex(R"(int main\([^)]*\) \{\s*(//[^\n]*\n\s*)*([^;]+);)")));
  EXPECT_EQ(first[2].str(), "nimbra::scrub_program_output()");
  std::ifstream backend_file(fs::path(CORVANE_SOURCE_DIR) / "shell/qt/qt_backend.cpp");
  std::string backend_text(std::istreambuf_iterator<char>(backend_file), {});
  EXPECT_NE(backend_text.find("qInstallMessageHandler(write_toolkit_message)"), std::string::npos);
}

}  // namespace
