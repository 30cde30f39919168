// The configs the front end builds from stored settings (written by its tests
// to a shared fixture) arrive in the recorder field by field.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "nimbra/json.h"
#include "recording/recording_config.h"

namespace corvane {
namespace {

using nimbra::Json;

TEST(RecordingConfigContract, EveryFieldTheFrontEndSendsArrivesWithItsValue) {
  std::ifstream in(RECORDING_CONFIGS);
  ASSERT_TRUE(in) << RECORDING_CONFIGS;
  auto entries = nimbra::read_json(std::string(std::istreambuf_iterator<char>(in), {}));
  ASSERT_TRUE(entries && entries->is_array() && !entries->empty());

  const std::set<std::string> known = {
      "mode",        "folder",          "targetHeight",        "clipSeconds",         "splitMinutes",
      "diskCapMb",   "bitrateKbps",     "includeMic",          "includeDesktopAudio", "overlay",
      "overlayName", "overlaySubtitle", "separateAudioTracks", "bufferSeconds"};
  for (const Json& entry : *entries) {
    const std::string name = entry.at("name");
    const Json& sent = entry.at("config");
    auto config = recording_config_from(sent);
    ASSERT_TRUE(config) << name << ": " << config.error();
    for (const auto& [field, value] : sent.items()) EXPECT_TRUE(known.count(field)) << name << ": " << field;

    EXPECT_EQ(config->mode, sent.at("mode")) << name;
    EXPECT_EQ(config->folder, sent.at("folder")) << name;
    EXPECT_EQ(config->target_height, sent.at("targetHeight")) << name;
    EXPECT_EQ(config->clip_seconds, sent.at("clipSeconds")) << name;
    EXPECT_EQ(config->split_minutes, sent.at("splitMinutes")) << name;
    EXPECT_EQ(config->disk_cap_mb, sent.at("diskCapMb")) << name;
    EXPECT_EQ(config->bitrate_kbps, sent.at("bitrateKbps")) << name;
    EXPECT_EQ(config->include_mic, sent.at("includeMic")) << name;
    EXPECT_EQ(config->include_desktop_audio, sent.at("includeDesktopAudio")) << name;
    EXPECT_EQ(config->overlay, sent.at("overlay")) << name;
    EXPECT_EQ(config->overlay_name, sent.at("overlayName")) << name;
    EXPECT_EQ(config->overlay_subtitle, sent.at("overlaySubtitle")) << name;
    EXPECT_EQ(config->separate_audio_tracks, sent.value("separateAudioTracks", false)) << name;
    EXPECT_EQ(config->buffer_seconds, sent.at("bufferSeconds")) << name;
  }
}

}  // namespace
}  // namespace corvane
