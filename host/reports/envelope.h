#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "nimbra/json.h"
#include "report_options.h"
#include "stacktrace.h"
#include "system_context.h"

namespace corvane {

using WallClock = std::chrono::system_clock;
using Tags = std::map<std::string, std::string>;

// Who sends: the same for every item of a run.
struct ReportSource {
  const ReportOptions& options;
  const SystemContext& system;
};

struct Breadcrumb {
  WallClock::time_point time;
  std::string level;
  std::string category;
  std::string message;
};

// The scope an event goes out with: the process's tags, breadcrumbs and trace
// together with what the caller gave that one event.
struct EventScopeData {
  Tags tags;
  nimbra::Json extra = nimbra::Json::object();
  std::vector<Breadcrumb> breadcrumbs;
  std::string trace_id;
  std::string span_id;
};

struct ExceptionInfo {
  std::string type;
  std::string value;
};

struct Event {
  std::string id;
  WallClock::time_point time;
  // One of "debug", "info", "warning", "error", "fatal".
  std::string level;
  // A message event has a message; a fatal internal error an exception.
  std::string message;
  std::optional<ExceptionInfo> exception;
  // The stack of the thread that raised it, innermost call first.
  std::vector<StackFrame> frames;
  std::uint64_t thread_id = 0;
  std::string thread_name;
};

struct Transaction {
  std::string id;
  std::string name;
  std::string operation;
  std::string trace_id;
  std::string span_id;
  WallClock::time_point start;
  WallClock::time_point end;
};

std::string event_envelope(const Event& event, const EventScopeData& scope, const ReportSource& source);
std::string transaction_envelope(const Transaction& transaction, const Tags& tags, const ReportSource& source);

// One structured log item at a log level from 0 "trace" to 5 "fatal"
// (higher levels count as fatal), completed with the trace and the
// client's standard attributes.
nimbra::Json log_item(unsigned level, const std::string& body, WallClock::time_point time, const std::string& trace_id,
                      const ReportSource& source);
std::string log_envelope(const std::vector<nimbra::Json>& items, const ReportSource& source);

}  // namespace corvane
