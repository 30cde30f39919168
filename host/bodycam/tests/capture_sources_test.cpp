#include "bodycam/capture_sources.h"

#include <gtest/gtest.h>

#include "bodycam/tests/bodycam_fixture.h"

namespace corvane {
namespace {

using nimbra::Json;
using screencap::FakeCaptureBackend;

FakeCaptureBackend::FakeWindow titled(std::string title, bool visible = true) {
  FakeCaptureBackend::FakeWindow window;
  window.rect = {0, 0, 300, 200};
  window.title = std::move(title);
  window.visible = visible;
  return window;
}

TEST(CaptureSources, DisplaysThenTitledVisibleWindowsThroughTheCommand) {
  FakeCaptureBackend capture;
  capture.display_list = {{0, {0, 0, 1920, 1080}}, {1, {-1280, -24, 0, 1000}}};
  capture.windows = {{0x11, titled(" \t ")},
                     {0x12, titled("  Map  ")},
                     {0x1234500000013, titled("Wide id")},
                     {0x14, titled("Caf\xC3\xA9 \xFF!")},
                     {0x15, titled("Hidden", false)},
                     {0x16, titled("")}};
  BodycamApp bodycam([&]() -> nimbra::Expected<screencap::CaptureBackend*> { return &capture; },
                     screencap::x11_capture_capabilities());
  nimbra::Answer answer = bodycam.call("list_capture_sources", Json::object());
  auto* sources = std::get_if<Json>(&answer);
  ASSERT_TRUE(sources) << BodycamApp::rejection(answer);
  Json expected = Json::parse(R"json([
    {"id": "screen:0", "kind": "screen", "title": "Screen 1 (1920×1080)", "thumbnail": ""},
    {"id": "screen:1", "kind": "screen", "title": "Screen 2 (1280×1024)", "thumbnail": ""},
    {"id": "window:18", "kind": "window", "title": "  Map  ", "thumbnail": ""},
    {"id": "window:19", "kind": "window", "title": "Wide id", "thumbnail": ""},
    {"id": "window:20", "kind": "window", "title": "Café \uFFFD!", "thumbnail": ""}
  ])json");
  EXPECT_EQ(sources->dump(), expected.dump());
}

}  // namespace
}  // namespace corvane
