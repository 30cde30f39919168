#include "clips/clip_commands.h"

#include "clip_folder_fixture.h"
#include "commands/dispatcher.h"
#include "fake_backend.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using nimbra::Json;

// The commands as a page calls them, on the fake shell.
class ClipCommandsTest : public ClipFolderTest {
 protected:
  void SetUp() override {
    ClipFolderTest::SetUp();
    write(clip, "0123456789");
    fs::create_directory(folder / "sub");
    write(folder / "bodycam-clipbuf-20240101-090000-0001.mp4", "segment");
    nimbra::Builder builder;
    builder.manage(std::make_shared<ClipsState>()).invoke_handler(invoke_handler);
    app.emplace(std::move(builder.build(nimbra::one_window_context("com.example.clips"), backend).value()));
    ASSERT_TRUE(std::holds_alternative<Json>(call("clips_open", {{"folder", folder.string()}})));
  }

  nimbra::Answer call(const std::string& command, const Json& args) {
    return backend->wait(backend->invoke_json("main", command, args));
  }
  static std::string rejection(const nimbra::Answer& answer) {
    auto* rejected = std::get_if<nimbra::Rejection>(&answer);
    return rejected ? rejected->message : "answered";
  }

  fs::path clip = folder / "clip.mp4";
  std::shared_ptr<nimbra::FakeBackend> backend = std::make_shared<nimbra::FakeBackend>();
  std::optional<nimbra::App> app;
};

TEST_F(ClipCommandsTest, BytesAnswerRawAndTheSizeAsANumber) {
  EXPECT_EQ(std::get<nimbra::Bytes>(call("clips_read", {{"path", clip.string()}, {"offset", 3}, {"len", 4}})),
            (nimbra::Bytes{'3', '4', '5', '6'}));
  EXPECT_EQ(std::get<nimbra::Bytes>(call("clips_read", {{"path", clip.string()}, {"offset", 10}, {"len", 4}})),
            nimbra::Bytes{});
  EXPECT_EQ(std::get<Json>(call("clips_size", {{"path", clip.string()}})), Json(10));
  EXPECT_EQ(rejection(call("clips_size", {{"path", (outside / "x.mp4").string()}})),
            "not found: No such file or directory");
}

TEST_F(ClipCommandsTest, TheEditSidecarRoundTripsThroughTheCommands) {
  EXPECT_EQ(std::get<Json>(call("clips_read_edit", {{"path", clip.string()}})), Json(nullptr));
  const std::string text = "{\"título\":\"ñ\",\"broken\":";
  EXPECT_EQ(std::get<Json>(call("clips_write_edit", {{"path", clip.string()}, {"json", text}})), Json(nullptr));
  EXPECT_EQ(std::get<Json>(call("clips_read_edit", {{"path", clip.string()}})), Json(text));
}

TEST_F(ClipCommandsTest, RevealShowsTheClipInTheFileManager) {
  EXPECT_EQ(rejection(call("clips_reveal", {{"path", (folder / "bodycam-clipbuf-20240101-090000-0001.mp4").string()}})),
            "not a video");
  EXPECT_TRUE(backend->opened().empty());
  EXPECT_EQ(std::get<Json>(call("clips_reveal", {{"path", (folder / "sub" / ".." / "clip.mp4").string()}})),
            Json(nullptr));
  EXPECT_EQ(backend->opened(), std::vector<std::string>{"reveal " + clip.string()});
}

TEST_F(ClipCommandsTest, TrashChecksEveryPathBeforeMovingAny) {
  EXPECT_EQ(rejection(call("clips_trash", {{"paths", {clip.string(), (outside / "x.mp4").string()}}})),
            "not found: No such file or directory");
  EXPECT_TRUE(fs::exists(clip));
}

}  // namespace
}  // namespace corvane
