#include "clips/clip_import.h"

#include <functional>
#include <thread>

#include "clip_folder_fixture.h"
#include "clips/clip_bytes.h"
#include "clips/export_sessions.h"
#include "platform/trash_fake.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using nimbra::Json;

class ClipImportTest : public ClipFolderTest {};

TEST_F(ClipImportTest, ImportNamesAreSafeFreeAndNeverTheProgramsOwn) {
  const std::string long_stem = "bodycam-" + std::string(122, 'x');
  // 130 characters of three bytes each would pass a file name's 255 bytes.
  std::string wide_stem;
  for (int i = 0; i < 130; ++i) wide_stem += "動";
  std::string wide_cut;
  for (int i = 0; i < 66; ++i) wide_cut += "動";
  struct Case {
    std::string name;
    std::string extension;
    std::string expected;
  } cases[] = {
      {"holiday.mp4", "mp4", "holiday.mp4"},
      {"  ..bodycam-x..  .mp4", "mp4", "imported-bodycam-x.mp4"},
      {"BODYCAM-20240101.mp4", "mp4", "imported-BODYCAM-20240101.mp4"},
      {"Edit-3.mov", "mov", "imported-Edit-3.mov"},
      {" . .. . .mp4", "mp4", "video.mp4"},
      {"b. . .mp4", "mp4", "b.mp4"},
      {".mp4", "mp4", "mp4.mp4"},
      {"a:b?c.mp4", "mp4", "a_b_c.mp4"},
      {"<>:\"/\\|?*.mp4", "mp4", "_________.mp4"},
      {"../../up.mp4", "mp4", "_.._up.mp4"},
      {"tab\there\x7f\xc2\x85.mp4", "mp4", "tab_here__.mp4"},
      {"\xff\xfe.mp4", "mp4", "video.mp4"},
      {std::string(500, 'y') + ".mp4", "mp4", std::string(120, 'y') + ".mp4"},
      {long_stem + ".mp4", "mp4", "imported-" + long_stem.substr(0, 120) + ".mp4"},
      {wide_stem + ".m4v", "m4v", wide_cut + ".m4v"},
      {"a.mp4", "mp4", "a (3).mp4"},
      // Windows device names, with any extension and letter case.
      {"CON.mp4", "mp4", "_CON.mp4"},
      {"nul.tar.mp4", "mp4", "_nul.tar.mp4"},
      {"Com1.mov", "mov", "_Com1.mov"},
      {"lpt9 .mp4", "mp4", "_lpt9.mp4"},
      {"COM\xC2\xB9.mp4", "mp4", "_COM\xC2\xB9.mp4"},
      {"conin$.mp4", "mp4", "_conin$.mp4"},
      {"console.mp4", "mp4", "console.mp4"},
      {"com10.mp4", "mp4", "com10.mp4"},
      {"aux-tape.mp4", "mp4", "aux-tape.mp4"},
      // Marks that reorder text.
      {"clip\xE2\x80\xAEmp4.exe.mp4", "mp4", "clip_mp4.exe.mp4"},
      {"\xE2\x81\xA6" "a\xE2\x81\xA9\xE2\x80\x8F.mp4", "mp4", "_a__.mp4"},
  };
  write(folder / "a.mp4", "taken");
  write(folder / "a (2).mp4.import-part", "importing");
  for (const Case& c : cases) {
    EXPECT_EQ(unique_import_path(folder, c.name, c.extension), folder / c.expected) << c.name;
  }
}

TEST_F(ClipImportTest, PickedVideosOfTheFiveExtensionsGetTokens) {
  write(outside / "one.mp4", "12345");
  write(outside / "two.WEBM", "12");
  write(outside / "typed.avi", "x");
  auto picked = add_picked_videos(state, {(outside / "one.mp4").string(), (outside / "typed.avi").string(),
                                          (outside / "gone.mov").string(), (outside / "two.WEBM").string()});
  ASSERT_TRUE(picked.ok()) << picked.error();
  ASSERT_EQ(picked->size(), 2u);
  EXPECT_EQ((*picked)[0]["token"], "video:1");
  EXPECT_EQ((*picked)[0]["name"], "one.mp4");
  EXPECT_EQ((*picked)[0]["size"], 5);
  EXPECT_GT((*picked)[0]["mtimeMs"].get<std::uint64_t>(), 0u);
  std::vector<std::string> keys;
  for (const auto& [key, value] : (*picked)[0].items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"token", "name", "size", "mtimeMs"}));
  EXPECT_EQ((*picked)[1]["token"], "video:2");
  EXPECT_EQ(clip_size(state, "video:2").value(), 2u);
  EXPECT_EQ(add_picked_videos(state, {(outside / "one.mp4").string(), "relative.mp4"}).error(),
            "not a local file path: relative.mp4");
  EXPECT_EQ(add_picked_videos(state, {}).value(), Json::array());
}

TEST_F(ClipImportTest, AudioTokensAreNeverGivenTwice) {
  write(outside / "song.MP3", "la la");
  write(outside / "video.mp4", "v");
  ClipsState closed;
  EXPECT_EQ(add_picked_audio(closed, (outside / "video.mp4").string()).error(), "not an audio file");
  EXPECT_EQ(add_picked_audio(closed, (outside / "missing.ogg").string()).error(), "No such file or directory");
  auto first = add_picked_audio(closed, (outside / "song.MP3").string());
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_EQ(first->dump(), R"({"token":"import:1","name":"song.MP3","size":5})");
  EXPECT_EQ(read_clip_bytes(closed, "import:1", 3, 10).value(), (nimbra::Bytes{'l', 'a'}));

  // A copy removes its token; the next audio file still gets a number never
  // given before, so an edit that names "import:1" keeps its music.
  closed.folder = folder;
  closed.picked["video:1"] = outside / "video.mp4";
  ASSERT_TRUE(take_import_copy(closed, "video:1").ok());
  EXPECT_EQ(add_picked_audio(closed, (outside / "song.MP3").string()).value()["token"], "import:2");
  EXPECT_EQ(closed.picked.at("import:1"), outside / "song.MP3");
}

TEST_F(ClipImportTest, ACopyIsByteEqualWithItsSidecar) {
  std::string filler(100'000, '\0');
  for (std::size_t i = 0; i < filler.size(); ++i) filler[i] = static_cast<char>(i * 7);
  const std::string video = sample_clip(filler);
  write(outside / "Trip.MP4", video);
  state.picked["video:4"] = outside / "Trip.MP4";
  auto copy = take_import_copy(state, "video:4");
  ASSERT_TRUE(copy.ok()) << copy.error();
  EXPECT_EQ(copy->destination, folder / "Trip.mp4");
  EXPECT_EQ(take_import_copy(state, "video:4").error(), "unknown file");
  const std::string meta = R"({"v":1,"kind":"import","source":"Trip.MP4"})";
  EXPECT_EQ(copy_import(*copy, meta).value(), (folder / "Trip.mp4").string());
  EXPECT_EQ(read(folder / "Trip.mp4"), video);
  EXPECT_EQ(read(folder / "Trip.mp4.meta.json"), meta);
  EXPECT_EQ(read(outside / "Trip.MP4"), video);
}

TEST_F(ClipImportTest, TokensAreSpentByCopiesThatFail) {
  write(outside / "clip.webm", "webm");
  write(outside / "soon-gone.mp4", "mp4");
  state.picked["video:1"] = outside / "clip.webm";
  state.picked["video:2"] = outside / "soon-gone.mp4";
  EXPECT_EQ(take_import_copy(state, "video:1").error(), "not a video");
  auto copy = take_import_copy(state, "video:2");
  ASSERT_TRUE(copy.ok());
  fs::remove(outside / "soon-gone.mp4");
  EXPECT_EQ(copy_import(*copy, "{}").error(), "No such file or directory");
  EXPECT_TRUE(state.picked.empty());
  EXPECT_TRUE(names_in(folder).empty());
  ClipsState closed;
  EXPECT_EQ(take_import_copy(closed, "video:1").error(), "no clips folder open");
}

// Imports of one name at once, sent by the page or copied from picked
// files: each takes a name and a ".part" of its own and keeps its own bytes.
TEST_F(ClipImportTest, ImportsOfOneNameAtOnceEachKeepTheirOwnFile) {
  constexpr int kImports = 8;
  FakeTrash trash;
  struct Way {
    const char* what;
    std::function<std::string(int n, const std::string& bytes)> import;  // the final path
  } ways[] = {
      {"sent",
       [&](int, const std::string& bytes) {
         std::uint32_t id = begin_import(state, "Same.mp4").value();
         EXPECT_TRUE(write_export(state, id, 0, nimbra::Bytes(bytes.begin(), bytes.end())).ok());
         return finish_export(state, id, std::nullopt, std::nullopt, trash).value();
       }},
      {"copied",
       [&](int n, const std::string& bytes) {
         fs::path source = outside / ("source-" + std::to_string(n) + ".mp4");
         write(source, bytes);
         return copy_import(ImportCopy{source, folder / "Same.mp4"}, "{}").value();
       }},
  };
  for (const Way& way : ways) {
    std::vector<std::string> finals(kImports);
    std::vector<std::thread> imports;
    for (int n = 0; n < kImports; ++n) {
      imports.emplace_back([&, n] { finals[n] = way.import(n, sample_clip(std::string(1 << 20, static_cast<char>('a' + n)))); });
    }
    for (auto& import : imports) import.join();
    std::set<std::string> names;
    for (int n = 0; n < kImports; ++n) {
      names.insert(fs::path(finals[n]).filename());
      EXPECT_EQ(read(finals[n]), sample_clip(std::string(1 << 20, static_cast<char>('a' + n)))) << way.what << " " << n;
    }
    std::set<std::string> expected = {"Same.mp4"};
    for (int n = 2; n <= kImports; ++n) expected.insert("Same (" + std::to_string(n) + ").mp4");
    EXPECT_EQ(names, expected) << way.what;
    for (const std::string& name : names_in(folder)) EXPECT_FALSE(name.ends_with("part")) << name;
    for (const std::string& name : expected) fs::remove(folder / name);
    for (const std::string& name : expected) fs::remove(folder / (name + ".meta.json"));
  }
}

}  // namespace
}  // namespace corvane
