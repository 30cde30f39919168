#include "clips/clip_commands.h"

#include <chrono>
#include <future>
#include <iostream>
#include <thread>

#include "clip_folder_fixture.h"
#include "commands/dispatcher.h"
#include "fake_backend.h"
#include "nimbra/task_runtime.h"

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
  nimbra::Answer write_chunk(std::vector<nimbra::Header> headers, nimbra::RequestBody body) {
    return backend->wait(backend->invoke("main", "clips_export_write", std::move(body), std::move(headers)));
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

TEST_F(ClipCommandsTest, ExportChunksComeAsRawBytesWithTheirPlaceInHeaders) {
  Json id = std::get<Json>(call("clips_export_begin", Json::object()));
  ASSERT_EQ(id, Json(1));
  const nimbra::Bytes chunk{'m', 'o', 'o', 'v'};
  struct Case {
    const char* id;
    const char* position;
    const char* rejected;
  } cases[] = {
      {"1", "0", nullptr},
      {"+1", "+4", nullptr},
      {"1 ", "0", "missing x-export-id"},
      {" 1", "0", "missing x-export-id"},
      {"++1", "0", "missing x-export-id"},
      {"+-1", "0", "missing x-export-id"},
      {"+", "0", "missing x-export-id"},
      {"4294967297", "0", "missing x-export-id"},
      {"1	", "0", "missing x-export-id"},
      {"1â", "0", "missing x-export-id"},
      {"1", "0 ", "missing x-position"},
      {"1", "1e3", "missing x-position"},
      {"1",
       ""
       "0",
       "missing x-position"},
      {"2", "0", "unknown export"},
  };
  for (const Case& c : cases) {
    nimbra::Answer answer = write_chunk({{"x-export-id", c.id}, {"x-position", c.position}}, chunk);
    if (c.rejected) {
      EXPECT_EQ(rejection(answer), c.rejected) << c.id << "/" << c.position;
    } else {
      EXPECT_EQ(std::get<Json>(answer), Json(nullptr)) << c.id << "/" << c.position;
    }
  }
  EXPECT_EQ(rejection(write_chunk({{"X-Export-Id", "1"}, {"X-Position", "0"}}, nimbra::JsonBody{"{\"a\":1}"})),
            "expected raw bytes");
  Json final_path = std::get<Json>(call("clips_export_finish", {{"id", 1}, {"meta", nullptr}, {"replace", nullptr}}));
  EXPECT_EQ(read(final_path.get<std::string>()), "moovmoov");
  EXPECT_EQ(std::get<Json>(call("clips_export_abort", {{"id", 1}})), Json(nullptr));

  Json import = std::get<Json>(call("clips_import_begin", {{"name", "Holiday.MOV"}}));
  EXPECT_EQ(import, Json(2));
  const std::string video = sample_clip();
  EXPECT_EQ(std::get<Json>(write_chunk({{"X-Export-Id", "2"}, {"X-Position", "0"}},
                                       nimbra::Bytes(video.begin(), video.end()))),
            Json(nullptr));
  EXPECT_EQ(std::get<Json>(call("clips_export_finish", {{"id", 2}, {"meta", "{}"}, {"replace", clip.string()}})),
            Json((folder / "Holiday.mov").string()));
  EXPECT_EQ(read(clip), "0123456789");
}

TEST_F(ClipCommandsTest, PickedVideosComeFromTheVideoDialog) {
  EXPECT_EQ(std::get<Json>(call("clips_import_pick", Json::object())), Json::array());
  ASSERT_EQ(backend->dialogs().size(), 1u);
  nimbra::DialogRequest shown = backend->dialogs().front();
  EXPECT_EQ(shown.kind, nimbra::DialogRequest::Kind::Open);
  EXPECT_TRUE(shown.multiple);
  EXPECT_EQ(shown.default_path, folder.string());
  ASSERT_EQ(shown.filters.size(), 1u);
  EXPECT_EQ(shown.filters[0].name, "Video");
  EXPECT_EQ(shown.filters[0].extensions, (std::vector<std::string>{"mp4", "m4v", "mov", "mkv", "webm"}));

  write(outside / "trip.mov", sample_clip());
  write(outside / "notes.txt", "typed in");
  backend->answer_next_dialog({true, {(outside / "trip.mov").string(), (outside / "notes.txt").string()}});
  Json picked = std::get<Json>(call("clips_import_pick", Json::object()));
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked[0]["token"], "video:1");
  Json copied = std::get<Json>(call("clips_import_copy", {{"token", "video:1"}, {"meta", "{\"kind\":\"import\"}"}}));
  EXPECT_EQ(copied, Json((folder / "trip.mov").string()));
  EXPECT_EQ(read(folder / "trip.mov"), sample_clip());
  EXPECT_EQ(rejection(call("clips_import_copy", {{"token", "video:1"}, {"meta", "{}"}})), "unknown file");
}

TEST_F(ClipCommandsTest, TheDialogsSpeakThePagesLanguageWhereItGivesTheirTexts) {
  const Json spanish = {{"title", "Importar vídeos"}, {"filter", "Vídeos"},    {"accept", "Abrir"},
                        {"reject", "Cancelar"},       {"fileName", "Nombre:"}, {"fileType", "Tipo:"},
                        {"lookIn", "Buscar en:"}};
  struct Case {
    const char* what;
    Json labels;
    std::string title;
    std::string filter;
    std::string accept;
    std::string look_in;
  } cases[] = {
      {"all given", spanish.dump(), "Importar vídeos", "Vídeos", "Abrir", "Buscar en:"},
      {"some given", Json{{"accept", "Abrir"}, {"title", 3}}.dump(), "", "Video", "Abrir", ""},
      {"none", nullptr, "", "Video", "", ""},
      {"not JSON", "{Abrir", "", "Video", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::get<Json>(call("clips_import_pick", {{"labels", c.labels}})), Json::array()) << c.what;
    nimbra::DialogRequest shown = backend->dialogs().back();
    EXPECT_EQ(shown.title, c.title) << c.what;
    EXPECT_EQ(shown.filters.at(0).name, c.filter) << c.what;
    EXPECT_EQ(shown.labels.accept, c.accept) << c.what;
    EXPECT_EQ(shown.labels.look_in, c.look_in) << c.what;
  }
  call("clips_import_audio", {{"labels", spanish.dump()}});
  nimbra::DialogRequest audio = backend->dialogs().back();
  EXPECT_EQ(audio.labels.reject, "Cancelar");
  EXPECT_EQ(audio.labels.file_name, "Nombre:");
  EXPECT_EQ(audio.labels.file_type, "Tipo:");
}

TEST_F(ClipCommandsTest, PickedAudioIsReadByItsTokenAtOnce) {
  EXPECT_EQ(std::get<Json>(call("clips_import_audio", Json::object())), Json(nullptr));
  write(outside / "music.flac", "flac bytes");
  backend->answer_next_dialog({true, {(outside / "music.flac").string()}});
  Json audio = std::get<Json>(call("clips_import_audio", Json::object()));
  EXPECT_EQ(audio.dump(), R"({"token":"import:1","name":"music.flac","size":10})");
  EXPECT_EQ(std::get<nimbra::Bytes>(call("clips_read", {{"path", "import:1"}, {"offset", 0}, {"len", 4}})),
            (nimbra::Bytes{'f', 'l', 'a', 'c'}));
  std::vector<nimbra::DialogRequest> shown = backend->dialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_FALSE(shown[1].multiple);
  EXPECT_EQ(shown[1].default_path, folder.string());
  EXPECT_EQ(shown[1].filters[0].name, "Audio");
  EXPECT_EQ(shown[1].filters[0].extensions,
            (std::vector<std::string>{"mp3", "wav", "ogg", "m4a", "aac", "flac", "opus"}));
}


// A member may leave the import dialogs open for minutes: while more of them
// are open than there are workers, other commands still answer.
TEST_F(ClipCommandsTest, CommandsAnswerWhileDialogsAreOpen) {
  const std::size_t open_dialogs = 2 * nimbra::TaskRuntime::default_worker_count() + 2;
  constexpr int kCalls = 420;
  backend->keep_dialogs_open();
  std::vector<std::future<nimbra::Answer>> picks;
  for (std::size_t n = 0; n < open_dialogs; ++n) {
    picks.push_back(backend->invoke_json("main", n % 2 ? "clips_import_pick" : "clips_import_audio", Json::object()));
  }
  auto shown_by = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (backend->dialogs().size() < open_dialogs && std::chrono::steady_clock::now() < shown_by) {
    if (backend->pump() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(backend->dialogs().size(), open_dialogs);
  auto started = std::chrono::steady_clock::now();
  for (int n = 0; n < kCalls; ++n) {
    nimbra::Answer listed = call("clips_list", Json::object());
    ASSERT_TRUE(std::holds_alternative<Json>(listed)) << "call " << n << ": " << rejection(listed);
  }
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  std::cerr << kCalls << " calls answered in " << took.count() << " ms under " << open_dialogs << " open dialogs\n";
  backend->close_open_dialogs();
  for (auto& pick : picks) {
    nimbra::Answer answer = backend->wait(std::move(pick));
    ASSERT_TRUE(std::holds_alternative<Json>(answer)) << rejection(answer);
    EXPECT_TRUE(std::get<Json>(answer).is_null() || std::get<Json>(answer) == Json::array());
  }
}

}  // namespace
}  // namespace corvane
