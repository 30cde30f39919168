// Files planted in the clip folder, or picked, by someone who wants the
// program to hang or to write outside the folder: every command that opens
// or writes a file there meets them.

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <future>
#include <set>
#include <thread>
#include <vector>

#include "clip_folder_fixture.h"
#include "clips/clip_bytes.h"
#include "clips/clip_import.h"
#include "clips/clip_listing.h"
#include "clips/edit_sidecar.h"
#include "clips/export_sessions.h"
#include "platform/trash_fake.h"
#include "recording/clip_meta.h"
#include "recording/recording_files.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using nimbra::Json;

nimbra::Bytes bytes_of(const std::string& text) { return nimbra::Bytes(text.begin(), text.end()); }

class PlantedFilesTest : public ClipFolderTest {
 protected:
  // Runs `call` and says whether it came back within 60 s. A call stuck on a
  // pipe is freed by opening the pipe's other end, so the test ends either way.
  bool returns(const std::function<void()>& call, const fs::path& pipe) {
    auto done = std::async(std::launch::async, call);
    if (done.wait_for(std::chrono::seconds(60)) == std::future_status::ready) return true;
    int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    done.wait();
    if (writer >= 0) ::close(writer);
    return false;
  }
};

TEST_F(PlantedFilesTest, APipeNamedLikeAClipOrPickedIsRefusedAtOnce) {
  fs::path pipe = folder / "pipe.mp4";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(sidecar_path(pipe, "edit.json").c_str(), 0600), 0);
  state.picked["video:1"] = pipe;
  state.picked["import:1"] = pipe;
  struct Case {
    const char* what;
    std::function<std::string()> call;  // the error
  } cases[] = {
      {"bytes of the clip", [&] { return read_clip_bytes(state, pipe.string(), 0, 10).error(); }},
      {"size of the clip", [&] { return clip_size(state, pipe.string()).error(); }},
      {"bytes of a picked file", [&] { return read_clip_bytes(state, "import:1", 0, 10).error(); }},
      {"copy of a picked file",
       [&] {
         return copy_import(ImportCopy{pipe, folder / "copy.mp4"}, "{}").error();
       }},
      {"edit sidecar", [&] { return read_edit_sidecar(state, pipe.string()).value().dump(); }},
  };
  for (const Case& c : cases) {
    std::string answer;
    EXPECT_TRUE(returns([&] { answer = c.call(); }, pipe)) << c.what;
    EXPECT_EQ(answer, std::string(c.what) == "edit sidecar" ? "null" : "not a regular file") << c.what;
  }
  EXPECT_FALSE(fs::exists(import_part_path(folder / "copy.mp4")));
}

// A "meta.json" link planted beside a video must neither show the page the
// file it leads to nor let any writer of the sidecar overwrite that file.
TEST_F(PlantedFilesTest, AMetaSidecarLinkIsNeitherReadNorWrittenThrough) {
  const std::string secret = R"({"v":1,"kind":"import","source":"the member's secret"})";
  fs::path target = outside / "secret.json";
  write(target, secret);
  auto plant = [&](const fs::path& video) { fs::create_symlink(target, sidecar_path(video, "meta.json")); };
  FakeTrash trash_unused;
  write(outside / "picked.mp4", sample_clip());
  struct Case {
    const char* what;
    std::function<fs::path()> write_video;  // the video whose sidecar it wrote
  } cases[] = {
      {"a copied import",
       [&] {
         plant(folder / "picked.mp4");
         return fs::path(copy_import(ImportCopy{outside / "picked.mp4", folder / "picked.mp4"}, "{}").value());
       }},
      {"an import session",
       [&] {
         plant(folder / "sent.mp4");
         std::uint32_t id = begin_import(state, "sent.mp4").value();
         EXPECT_TRUE(write_export(state, id, 0, bytes_of(sample_clip())).ok());
         return fs::path(finish_export(state, id, "{}", std::nullopt, trash_unused).value());
       }},
      {"an edit export",
       [&] {
         std::uint32_t id = begin_edit_export(state).value();
         fs::path video;
         for (const std::string& name : names_in(folder)) {
           if (name.starts_with("edit-")) video = (folder / name).replace_extension();
         }
         plant(video);
         return fs::path(finish_export(state, id, "{}", std::nullopt, trash_unused).value());
       }},
      {"the recorder",
       [&] {
         fs::path video = folder / "bodycam-20260101-120000.mp4";
         write(video, "recorded");
         plant(video);
         write_clip_meta(video, kClipKind, {1.5}, {});
         return video;
       }},
  };
  for (const Case& c : cases) {
    fs::path video = c.write_video();
    fs::path sidecar = sidecar_path(video, "meta.json");
    EXPECT_FALSE(fs::is_symlink(sidecar)) << c.what;
    EXPECT_NE(read(sidecar), secret) << c.what;
    EXPECT_EQ(read(target), secret) << c.what;
  }
  fs::path listed = folder / "listed.mp4";
  write(listed, "video");
  plant(listed);
  for (const Json& clip : scan_clip_folder(folder)) {
    EXPECT_EQ(clip["meta"].dump().find("secret"), std::string::npos) << clip["name"];
  }
}

}  // namespace
}  // namespace corvane
