#include "nimbra/desktop_entry.h"

#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace nimbra {
namespace {

// A program's name in a folder of plain characters, and the argument written for it, "@" standing for the folder.
struct Case {
  std::string name;
  std::string written;
};

class DesktopExecArgument : public testing::TestWithParam<Case> {};

TEST_P(DesktopExecArgument, IsWrittenAsTheSpecificationSaysAndReadBackWhole) {
  const Case& c = GetParam();
  namespace fs = std::filesystem;
  fs::path folder = fs::temp_directory_path() / ("nimbra-exec-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::string path = (folder / c.name).string();
  std::string written = c.written;
  written.replace(written.find('@'), 1, folder.string());
  EXPECT_EQ(desktop_exec_argument(path), written);

  // GLib's reader of desktop entries (what GIO launches them with) takes the entry only when its program
  // exists, and gives the path back as one argument.
  std::ofstream(path) << "#!/bin/sh\n";
  fs::permissions(path, fs::perms::owner_all);
  fs::path file = folder / "entry.desktop";
  std::ofstream(file) << "[Desktop Entry]\nType=Application\nName=Test\nExec=" << desktop_exec_argument(path)
                      << " %u\n";
  GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(file.c_str());
  ASSERT_NE(info, nullptr);
  gint argc = 0;
  gchar** argv = nullptr;
  std::string commandline = g_app_info_get_commandline(G_APP_INFO(info));
  // The command line GIO keeps is the value with the string escapes undone; its words are the arguments.
  ASSERT_TRUE(g_shell_parse_argv(commandline.c_str(), &argc, &argv, nullptr)) << commandline;
  ASSERT_EQ(argc, 2) << commandline;
  EXPECT_EQ(argv[0], path);
  EXPECT_STREQ(argv[1], "%u");
  g_strfreev(argv);
  g_object_unref(info);
  fs::remove_all(folder);
}

// A percent sign would start a field code: it is doubled. (GLib looks for the program under the doubled name,
// so this one is not read back.)
TEST(DesktopExecArgumentPercent, IsDoubled) { EXPECT_EQ(desktop_exec_argument("/opt/50%/corvane"), "/opt/50%%/corvane"); }

INSTANTIATE_TEST_SUITE_P(
    Paths, DesktopExecArgument,
    testing::Values(
        // A plain path is written bare: xdg-open's generic mode takes no quote marks.
        Case{"corvane", "@/corvane"},
        Case{"corvane-1.0_x+y=z,w", "@/corvane-1.0_x+y=z,w"},
        Case{"My Corvane", "\"@/My Corvane\""},
        Case{"o'neil", "\"@/o'neil\""},
        Case{"a\"b", "\"@/a\\\\\"b\""},
        // A backslash is escaped by both rules: four in the file.
        Case{"a\\b", "\"@/a\\\\\\\\b\""},
        Case{"$HOME`x`", "\"@/\\\\$HOME\\\\`x\\\\`\""},
        Case{"a\tb", "\"@/a\\tb\""},
        Case{"new\nline", "\"@/new\\nline\""},
        Case{"(x)&y;z|w<v>u*t?s#r~", "\"@/(x)&y;z|w<v>u*t?s#r~\""}));

}  // namespace
}  // namespace nimbra
