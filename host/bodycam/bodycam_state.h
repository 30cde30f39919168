#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "bodycam/bodycam_services.h"

namespace corvane {

struct BodycamSession;

// The bodycam publisher's state: the current session, present from a
// successful start until its teardown. Shared by every thread through the
// state registry; the lock is held only to take, put or compare the
// session.
struct BodycamState {
  explicit BodycamState(std::shared_ptr<const BodycamServices> services = program_bodycam_services())
      : services(std::move(services)) {}

  std::mutex mutex;
  std::shared_ptr<BodycamSession> session;
  // The state is registered once per process, so its sessions are numbered
  // from 1 for the whole run.
  std::atomic<std::uint64_t> next_session_id{1};
  const std::shared_ptr<const BodycamServices> services;
};

}  // namespace corvane
