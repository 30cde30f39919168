#include "screencap/capture_access.h"

#include <gtest/gtest.h>

namespace corvane::screencap {
namespace {

class ScriptedCapabilities : public CaptureCapabilities {
 public:
  ScriptedCapabilities(CapabilityCheck programmatic, CapabilityCheck without_border, AccessAnswer answer)
      : programmatic_(programmatic), without_border_(without_border), answer_(answer) {}
  CapabilityCheck check(Capability capability) override {
    return capability == Capability::Programmatic ? programmatic_ : without_border_;
  }
  AccessAnswer request_access() override {
    ++requests;
    return answer_;
  }
  int requests = 0;

 private:
  CapabilityCheck programmatic_;
  CapabilityCheck without_border_;
  AccessAnswer answer_;
};

using enum CapabilityCheck;

TEST(CaptureAccess, GrantsFromTheCapabilitiesAndAsksOnlyWhenTheyRefuse) {
  struct Case {
    CapabilityCheck programmatic;
    CapabilityCheck without_border;
    AccessAnswer answer;
    std::optional<bool> borderless;  // nothing: refused
    int requests;
  };
  const Case cases[] = {
      {Allowed, Allowed, AccessAnswer::Denied, true, 0},
      {Allowed, Denied, AccessAnswer::Denied, false, 0},
      {Allowed, CheckFailed, AccessAnswer::Denied, false, 0},
      // A capability the system does not know counts as granted.
      {Allowed, Unavailable, AccessAnswer::Denied, true, 0},
      {Unavailable, Denied, AccessAnswer::Denied, false, 0},
      {Denied, Allowed, AccessAnswer::Allowed, false, 1},
      {Denied, Denied, AccessAnswer::Denied, std::nullopt, 1},
      {CheckFailed, Allowed, AccessAnswer::Failed, std::nullopt, 1},
  };
  for (const Case& c : cases) {
    ScriptedCapabilities capabilities(c.programmatic, c.without_border, c.answer);
    auto access = request_capture_access(capabilities);
    SCOPED_TRACE(static_cast<int>(c.programmatic) * 10 + static_cast<int>(c.without_border));
    EXPECT_EQ(capabilities.requests, c.requests);
    if (c.borderless) {
      ASSERT_TRUE(access.ok());
      EXPECT_EQ(access->borderless, *c.borderless);
    } else {
      ASSERT_FALSE(access.ok());
      EXPECT_EQ(access.error(), "screen capture permission denied");
    }
  }
}

TEST(CaptureAccess, CapabilityStatus) {
  struct Case {
    CapabilityCheck programmatic;
    CapabilityCheck without_border;
    bool borderless_wanted;
    int status;
  };
  const Case cases[] = {
      {Allowed, Allowed, false, 1}, {Allowed, Denied, false, 0}, {Allowed, Denied, true, 2},
      {Allowed, Allowed, true, 1},  {Denied, Allowed, false, 2}, {Unavailable, Unavailable, false, 1},
  };
  for (const Case& c : cases) {
    ScriptedCapabilities capabilities(c.programmatic, c.without_border, AccessAnswer::Denied);
    EXPECT_EQ(capture_capability_status(capabilities, c.borderless_wanted), c.status);
  }
}

TEST(CaptureAccess, X11AlwaysGrantsBorderlessCapture) {
  auto access = request_capture_access(x11_capture_capabilities());
  ASSERT_TRUE(access.ok());
  EXPECT_TRUE(access->borderless);
}

}  // namespace
}  // namespace corvane::screencap
