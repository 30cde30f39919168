#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/app_flags.h"
#include "nimbra/files.h"
#include "session/crash_report.h"
#include "session/heartbeat.h"
#include "session/session_watch.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using nimbra::Json;

// "Report.wer" as Windows writes it: UTF-16 LE after the FF FE mark.
std::string utf16_report(const std::string& ascii) {
  std::string bytes = "\xFF\xFE";
  for (char c : ascii) bytes += std::string{c, '\0'};
  return bytes;
}

const char* kGood = R"({"version":"0.57.0","os":"linux","started_at":1700000000,"updated_at":1700000030,"uptime_s":30,)"
                    R"("memory_mb":412,"peak_memory_mb":415,"bodycam_sharing":false,"recording":true})";

TEST(Heartbeat, IsWrittenInOneLineAndReadBackStrictly) {
  Heartbeat first;
  first.version = "0.57.0";
  first.started_at = first.updated_at = 1700000000;
  EXPECT_EQ(heartbeat_json(first).dump(),
            R"({"version":"0.57.0","os":"linux","started_at":1700000000,"updated_at":1700000000,"uptime_s":0,)"
            R"("memory_mb":null,"peak_memory_mb":null,"bodycam_sharing":false,"recording":false})");

  struct Case {
    std::string text;
    bool readable;
  } cases[] = {
      {kGood, true},
      {std::string("  \n") + kGood + "\n", true},
      {R"({"recording":false,"bodycam_sharing":false,"uptime_s":0,"updated_at":1,"started_at":1,"os":"linux",)"
       R"("version":"1","extra":[1]})",
       true},
      {R"({"version":"1","os":"l","started_at":1,"updated_at":1,"uptime_s":0,"memory_mb":null,"bodycam_sharing":false,"recording":false})",
       true},
      {R"({"os":"l","started_at":1,"updated_at":1,"uptime_s":0,"bodycam_sharing":false,"recording":false})", false},
      {R"({"version":"1","os":"l","started_at":1,"started_at":2,"updated_at":1,"uptime_s":0,"bodycam_sharing":false,"recording":false})",
       false},
      {R"({"version":"1","os":"l","started_at":"1","updated_at":1,"uptime_s":0,"bodycam_sharing":false,"recording":false})",
       false},
      {R"({"version":"1","os":"l","started_at":-1,"updated_at":1,"uptime_s":0,"bodycam_sharing":false,"recording":false})",
       false},
      {R"({"version":"1","os":"l","started_at":1,"updated_at":1,"uptime_s":0,"memory_mb":"5","bodycam_sharing":false,"recording":false})",
       false},
      {R"({"version":"1","os":"l","started_at":1,"updated_at":1,"uptime_s":0.5,"bodycam_sharing":false,"recording":false})",
       false},
      {std::string(kGood) + "x", false},
      {"[]", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_heartbeat(c.text).has_value(), c.readable) << c.text;
  EXPECT_EQ(heartbeat_json(*parse_heartbeat(kGood)).dump(), kGood);
}

TEST(CrashReport, SignaturesFieldsAndHomeFolders) {
  auto signatures = parse_wer_signatures(
      "Version=1\r\nSig[0].Name=Application Name\r\nSig[0].Value=corvane.exe\r\nSig[+3].name=x\r\n"
      "Sig[3].Name=fault module name\r\nSig[3].Value=  ntdll.dll  \r\nSig[2].Name=Exception Code\r\n"
      "Sig[2].Value=c0000005\r\nSig[-1].Name=Negative\r\nSig[x].Name=Bad\r\n Sig[4].Name=Indented\r\n"
      "Sig[5].Value=orphan\r\nSig[6].Name=Empty\r\nSig[0].Value=corvane-2.exe");
  ASSERT_EQ(signatures.size(), 4u);
  EXPECT_EQ(signatures[0].value, "corvane-2.exe");
  EXPECT_EQ(wer_field(signatures, "Exception Code"), "c0000005");
  EXPECT_EQ(wer_field(signatures, "Fault Module Name"), "ntdll.dll");
  EXPECT_EQ(wer_field(signatures, "Empty"), "");
  EXPECT_EQ(wer_field(signatures, "Missing"), "?");

  unsetenv("USERPROFILE");
  struct Case {
    const char* text;
    const char* redacted;
  } cases[] = {
      {"C:\\Users\\ana\\AppData\\x.dll", "C:\\Users\\~\\AppData\\x.dll"},
      {"/Users/bob/Library and /Users/carl", "/Users/~/Library and /Users/~"},
      {"C:\\Users\\Public\\x C:\\Users\\Shared C:\\Users\\ y", "C:\\Users\\Public\\x C:\\Users\\Shared C:\\Users\\ y"},
  };
  for (const auto& c : cases) EXPECT_EQ(redact_home(c.text), c.redacted) << c.text;
  setenv("USERPROFILE", "D:\\Home\\ana", 1);
  EXPECT_EQ(redact_home("D:\\Home\\ana\\a; D:\\Home\\ana\\b"), "~\\a; ~\\b");
  unsetenv("USERPROFILE");
  EXPECT_EQ(decode_report(std::string("\xFF\xFE", 2) + std::string("A\0\x00\xD8"
                                                                   "B\0",
                                                                   6)),
            "A\xEF\xBF\xBD"
            "B");
}

class CrashFolders : public ::testing::Test {
 protected:
  static fs::file_time_type at(std::uint64_t unix_seconds) {
    return std::chrono::file_clock::from_sys(std::chrono::system_clock::time_point(std::chrono::seconds(unix_seconds)));
  }

  void SetUp() override { setenv("LOCALAPPDATA", root.c_str(), 1); }
  void TearDown() override {
    unsetenv("LOCALAPPDATA");
    fs::remove_all(root);
  }
  fs::path report(const char* folder, const std::string& name, const std::string& code, std::uint64_t written) {
    fs::path entry = root / "Microsoft" / "Windows" / "WER" / folder / name;
    fs::create_directories(entry);
    std::ofstream(entry / "Report.wer", std::ios::binary)
        << utf16_report("Sig[0].Name=Exception Code\r\nSig[0].Value=" + code +
                        "\r\nSig[1].Name=Fault Module Name\r\nSig[1].Value=C:\\Users\\ana\\game.dll\r\n");
    fs::last_write_time(entry, at(written));
    return entry;
  }

  fs::path root = fs::temp_directory_path() / ("corvane-wer-" + std::to_string(::getpid()));
  fs::path exe = "/opt/corvane/Corvane-Desktop-Client.exe";
};

TEST_F(CrashFolders, FindsTheNewestReportOfOurProgramSinceTheRunBegan) {
  const std::uint64_t started = 1700000000;
  EXPECT_FALSE(find_crash_report(started, exe));
  report("ReportQueue", "AppCrash_notepad.exe_1", "1", started + 5);
  report("ReportArchive", "AppCrash_corvane-desktop-_old", "2", started - 1);
  EXPECT_FALSE(find_crash_report(started, exe));

  // Same whole second counts; the name holds only the first 16 characters.
  report("ReportArchive", "AppCrash_CORVANE-DESKTOP-_a", "c0000005", started);
  auto found = find_crash_report(started, exe);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->summary, "exception c0000005 in C:\\Users\\ana\\game.dll");
  EXPECT_EQ(found->details, "Exception Code: c0000005\nFault Module Name: C:\\Users\\~\\game.dll\n");

  // Equal times: the archive's stays; a later one wins.
  report("ReportQueue", "AppCrash_corvane-desktop-_b", "3", started);
  EXPECT_EQ(find_crash_report(started, exe)->summary.substr(0, 18), "exception c0000005");
  report("ReportQueue", "AppCrash_corvane-desktop-_c", "4", started + 9);
  EXPECT_EQ(find_crash_report(started, exe)->summary.substr(0, 11), "exception 4");

  // The newest one unreadable: nothing, and no other is tried.
  fs::path broken = report("ReportQueue", "AppCrash_corvane-desktop-_d", "5", started + 20);
  fs::remove(broken / "Report.wer");
  fs::last_write_time(broken, at(started + 20));
  EXPECT_FALSE(find_crash_report(started, exe));
}

TEST_F(CrashFolders, TheUncleanExitIsReportedOnlyForTheSameVersionWithACrash) {
  fs::path marker = root / "session.json";
  fs::create_directories(root);
  std::ofstream(marker) << kGood;
  std::vector<std::pair<std::string, Json>> reports;
  auto record = [&](const std::string& message, const Json& extras) { reports.emplace_back(message, extras); };

  check_previous_session(marker, "0.57.0", exe, record);
  EXPECT_TRUE(reports.empty());
  report("ReportArchive", "AppCrash_corvane-desktop-_x", "c0000005", 1700000001);
  check_previous_session(marker, "0.58.0", exe, record);
  EXPECT_TRUE(reports.empty());

  testing::internal::CaptureStderr();
  check_previous_session(marker, "0.57.0", exe, record);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Previous session ended unexpectedly: exception c0000005 in C:\\Users\\ana\\game.dll\n");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].second["previous_session"].dump(), kGood);
  EXPECT_EQ(reports[0].second["crash_report"], "Exception Code: c0000005\nFault Module Name: C:\\Users\\~\\game.dll\n");
}

TEST(SessionWatch, SamplesEveryCycleWarnsOnceAndStopsAtTheFlag) {
  fs::path folder = fs::temp_directory_path() / ("corvane-watch-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  fs::path marker = folder / "session.json";
  session_watch_stop = false;

  std::vector<std::optional<std::uint64_t>> samples = {std::nullopt, 100, 5000, 1000, 4500};
  std::vector<std::string> written, warnings;
  std::size_t cycle = 0;
  auto start = std::chrono::steady_clock::time_point{};
  WatchEnvironment env;
  env.sleep = [&] {
    // Each wake-up finds the file the cycle before wrote.
    if (cycle > 0)
      written.push_back(
          nimbra::read_regular_file(marker, nimbra::kLargestSettingsFile, nimbra::Links::Follow).value_or(""));
    if (cycle == samples.size()) session_watch_stop = true;
  };
  env.unix_now = [&] { return 1700000000 + 30 * cycle; };
  env.steady_now = [&] { return start + std::chrono::seconds(30 * cycle); };
  env.memory_mb = [&] { return samples[cycle++]; };
  env.bodycam_sharing = [] { return false; };
  env.recording = [&] { return cycle == 3; };
  env.warn = [&](const std::string& line) { warnings.push_back(line); };

  Heartbeat heartbeat = first_heartbeat(marker, "0.57.0", env);
  EXPECT_EQ(parse_heartbeat(
                nimbra::read_regular_file(marker, nimbra::kLargestSettingsFile, nimbra::Links::Follow).value_or("")),
            heartbeat);
  testing::internal::CaptureStderr();
  session_watch_loop(marker, heartbeat, start, env);
  std::string errors = testing::internal::GetCapturedStderr();

  ASSERT_EQ(written.size(), samples.size());
  auto beat = [&](std::size_t i) { return *parse_heartbeat(written[i]); };
  EXPECT_EQ(beat(0).memory_mb, std::nullopt);
  EXPECT_EQ(beat(0).peak_memory_mb, std::nullopt);
  EXPECT_EQ(beat(1).peak_memory_mb, 100u);
  EXPECT_EQ(beat(2).peak_memory_mb, 5000u);
  EXPECT_TRUE(beat(2).recording);
  EXPECT_EQ(beat(3).memory_mb, 1000u);
  EXPECT_EQ(beat(3).peak_memory_mb, 5000u);
  EXPECT_EQ(beat(4).uptime_s, 30u * 5);
  EXPECT_EQ(beat(4).started_at, 1700000000u);
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "memory: footprint 5000 MB after 1 min (bodycam sharing: false, recording: true)",
                          "memory: footprint 5000 MB after 1 min (bodycam sharing: false, recording: true)"}));
  EXPECT_EQ(errors, warnings[0] + "\n" + warnings[1] + "\n");
  // Stopped at the flag without a further write.
  EXPECT_EQ(nimbra::read_regular_file(marker, nimbra::kLargestSettingsFile, nimbra::Links::Follow).value_or(""),
            written.back());
  session_watch_stop = false;
  fs::remove_all(folder);
}

}  // namespace
}  // namespace corvane
