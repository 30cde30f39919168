#include "recording/recorder_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "fake_backend.h"

namespace corvane {
namespace {

using nimbra::Json;
namespace fs = std::filesystem;

TEST(RecorderEventsTest, PayloadsTakeTheirSpecifiedForms) {
  struct Case {
    const char* name;
    Json payload;
    const char* expected;
  } cases[] = {
      {"recording saved", recording_saved_payload("/rec/bodycam-1.mp4"),
       R"({"path":"/rec/bodycam-1.mp4","kind":"recording","ok":true})"},
      {"recording failed", recording_failed_payload("/rec/bodycam-1.mp4", "av_write_trailer: I/O error"),
       R"({"path":"/rec/bodycam-1.mp4","kind":"recording","ok":false,"error":"av_write_trailer: I/O error"})"},
      {"clip saved", clip_saved_payload("/rec/bodycam-clip-1.mp4", 0),
       R"({"path":"/rec/bodycam-clip-1.mp4","kind":"clip","ok":true,"markers":0})"},
      {"clip failed", clip_failed_payload("no buffered footage yet"),
       R"({"kind":"clip","ok":false,"error":"no buffered footage yet"})"},
      {"clip failed on a full disk", clip_failed_payload("clip write: No space left on device", DiskFull{"/rec", 4096}),
       R"({"kind":"clip","ok":false,"error":"clip write: No space left on device",)"
       R"("diskFull":{"folder":"/rec","freeBytes":4096}})"},
      {"recorder gave up", recording_ended_payload("avio_open: Permission denied"),
       R"({"error":"avio_open: Permission denied"})"},
      {"the disk filled up", recording_ended_payload("avio_open: No space left on device", DiskFull{"/rec", 4096}),
       R"({"error":"avio_open: No space left on device","diskFull":{"folder":"/rec","freeBytes":4096}})"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.payload, Json::parse(c.expected)) << c.name;
}

TEST(RecorderEventsTest, PathsAreSentAbsolute) {
  Json payload = recording_saved_payload("recordings/bodycam-1.mp4");
  EXPECT_EQ(payload["path"], (std::filesystem::current_path() / "recordings/bodycam-1.mp4").string());
}

TEST(RecorderEventsTest, TheSinkEmitsToEveryPage) {
  auto backend = std::make_shared<nimbra::FakeBackend>();
  nimbra::Context context;
  context.identifier = "com.example.recorder";
  for (const char* label : {"main", "popout-bodycams"}) {
    nimbra::WindowOptions window;
    window.label = label;
    context.windows.push_back(window);
  }
  nimbra::App app = nimbra::Builder().build(context, backend).value();
  RecorderEventSink sink = recorder_event_sink(app.handle());
  sink(kRecordingFileEvent, clip_failed_payload("couldn't start the clip join"));
  sink(kRecordingEndedEvent, recording_ended_payload("open failed"));
  for (const char* label : {"main", "popout-bodycams"}) {
    auto events = backend->events_of(label);
    ASSERT_EQ(events.size(), 2u) << label;
    EXPECT_EQ(events[0].name, "recording-file");
    EXPECT_EQ(events[0].payload["error"], "couldn't start the clip join");
    EXPECT_EQ(events[1].name, "recording-ended");
    EXPECT_EQ(events[1].payload, Json({{"error", "open failed"}}));
  }
}

// A failure is the disk filling up when the system says so or the folder
// has almost no room left; a folder whose room cannot be read says nothing.
TEST(DiskFullTest, TheSystemsWordOrAFolderWithoutRoomTellIt) {
  fs::path folder = fs::temp_directory_path();
  // Other programs write to the same disk meanwhile: the figure is the free space read at the time, so it lies
  // within what was read before and after, give or take what they write in between.
  constexpr std::uintmax_t slack = 256u << 20;
  const std::uintmax_t before = fs::space(folder).available;
  std::optional<DiskFull> said = disk_full_at(folder, "avio_open: No space left on device");
  const std::uintmax_t after = fs::space(folder).available;
  ASSERT_TRUE(said);
  EXPECT_EQ(said->folder, folder);
  EXPECT_GE(said->free_bytes + slack, std::min(before, after));
  EXPECT_LE(said->free_bytes, std::max(before, after) + slack);
  // The test's own folder has room, and a missing one cannot be read.
  EXPECT_FALSE(disk_full_at(folder, "avio_open: Permission denied"));
  EXPECT_FALSE(disk_full_at(folder / "missing-folder", "avio_open: No space left on device"));
}

}  // namespace
}  // namespace corvane
