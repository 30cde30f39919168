#include "envelope.h"

#include <algorithm>
#include <ctime>
#include <iomanip>
#include <iterator>
#include <sstream>

namespace corvane {

namespace {

using nimbra::Json;

struct LogLevel {
  const char* name;
  int severity_number;
};
constexpr LogLevel kLogLevels[] = {{"trace", 1}, {"debug", 5}, {"info", 9}, {"warn", 13}, {"error", 17}, {"fatal", 21}};

// Text from the host may hold bytes that are not UTF-8 (file names, system
// messages); they are replaced instead of losing the whole item.
std::string dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

double unix_seconds(WallClock::time_point time) {
  return std::chrono::duration<double>(time.time_since_epoch()).count();
}

std::string rfc3339(WallClock::time_point time) {
  auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
  std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  std::ostringstream text;
  text << std::put_time(&utc, "%Y-%m-%dT%H:%M:%S") << '.' << std::setw(3) << std::setfill('0') << milliseconds % 1000
       << 'Z';
  return text.str();
}

Json sdk(const ReportSource& source) {
  return {{"name", source.options.client_name}, {"version", source.options.client_version}};
}

std::string envelope_header(const std::string& event_id, const ReportSource& source) {
  Json header = {{"sent_at", rfc3339(WallClock::now())}, {"dsn", source.options.dsn->text()}, {"sdk", sdk(source)}};
  if (!event_id.empty()) header["event_id"] = event_id;
  return dump(header) + "\n";
}

std::string envelope_item(Json header, const std::string& payload) {
  header["length"] = payload.size();
  return dump(header) + "\n" + payload + "\n";
}

// The fields every event and transaction shares.
Json event_base(const std::string& id, const Tags& tags, Json trace, const ReportSource& source) {
  const SystemContext& system = source.system;
  return {
      {"event_id", id},
      {"platform", "native"},
      {"release", source.options.release},
      {"environment", source.options.environment},
      {"server_name", system.server_name},
      {"sdk", sdk(source)},
      {"tags", tags},
      {"contexts",
       {{"os", {{"name", system.os_name}, {"version", system.os_version}, {"kernel_version", system.kernel_build}}},
        {"device", {{"arch", system.arch}}},
        {"runtime", {{"name", system.runtime_name}, {"version", system.runtime_version}}},
        {"trace", std::move(trace)}}},
  };
}

bool is_own_code(const std::string& function) {
  return function.starts_with("corvane::") || function.starts_with("nimbra::");
}

// The service wants the outermost call first.
Json stacktrace_json(const std::vector<StackFrame>& frames) {
  Json list = Json::array();
  for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
    std::ostringstream address;
    address << "0x" << std::hex << frame->address;
    Json entry = {{"instruction_addr", address.str()}, {"in_app", is_own_code(frame->function)}};
    if (!frame->function.empty()) entry["function"] = frame->function;
    if (!frame->module.empty()) entry["package"] = frame->module;
    list.push_back(std::move(entry));
  }
  return {{"frames", std::move(list)}};
}

}  // namespace

std::string event_envelope(const Event& event, const EventScopeData& scope, const ReportSource& source) {
  Json payload = event_base(event.id, scope.tags, {{"trace_id", scope.trace_id}, {"span_id", scope.span_id}}, source);
  payload["timestamp"] = unix_seconds(event.time);
  payload["level"] = event.level;
  payload["extra"] = scope.extra;
  Json thread = {{"id", event.thread_id}, {"name", event.thread_name}, {"current", true}};
  if (event.exception) {
    thread["crashed"] = true;
    payload["exception"] = {{"values",
                             {{{"type", event.exception->type},
                               {"value", event.exception->value},
                               {"thread_id", event.thread_id},
                               {"mechanism", {{"type", "terminate"}, {"handled", false}}},
                               {"stacktrace", stacktrace_json(event.frames)}}}}};
  } else {
    payload["message"] = {{"formatted", event.message}};
    thread["stacktrace"] = stacktrace_json(event.frames);
  }
  payload["threads"] = {{"values", {std::move(thread)}}};
  Json crumbs = Json::array();
  for (const Breadcrumb& crumb : scope.breadcrumbs) {
    crumbs.push_back({{"timestamp", unix_seconds(crumb.time)},
                      {"level", crumb.level},
                      {"category", crumb.category},
                      {"message", crumb.message}});
  }
  payload["breadcrumbs"] = {{"values", std::move(crumbs)}};
  return envelope_header(event.id, source) + envelope_item({{"type", "event"}}, dump(payload));
}

std::string transaction_envelope(const Transaction& transaction, const Tags& tags, const ReportSource& source) {
  Json trace = {{"trace_id", transaction.trace_id},
                {"span_id", transaction.span_id},
                {"op", transaction.operation},
                {"status", "ok"}};
  Json payload = event_base(transaction.id, tags, std::move(trace), source);
  payload["type"] = "transaction";
  payload["transaction"] = transaction.name;
  payload["transaction_info"] = {{"source", "custom"}};
  payload["start_timestamp"] = unix_seconds(transaction.start);
  payload["timestamp"] = unix_seconds(transaction.end);
  payload["spans"] = Json::array();
  return envelope_header(transaction.id, source) + envelope_item({{"type", "transaction"}}, dump(payload));
}

Json log_item(unsigned level, const std::string& body, WallClock::time_point time, const std::string& trace_id,
              const ReportSource& source) {
  const LogLevel& known = kLogLevels[std::min<std::size_t>(level, std::size(kLogLevels) - 1)];
  auto text = [](const std::string& value) { return Json{{"value", value}, {"type", "string"}}; };
  return {{"timestamp", unix_seconds(time)},
          {"trace_id", trace_id},
          {"level", known.name},
          {"severity_number", known.severity_number},
          {"body", body},
          {"attributes",
           {{"sentry.environment", text(source.options.environment)},
            {"sentry.release", text(source.options.release)},
            {"sentry.sdk.name", text(source.options.client_name)},
            {"sentry.sdk.version", text(source.options.client_version)},
            {"os.name", text(source.system.os_name)},
            {"os.version", text(source.system.os_version)},
            {"server.address", text(source.system.server_name)}}}};
}

std::string log_envelope(const std::vector<Json>& items, const ReportSource& source) {
  Json header = {
      {"type", "log"}, {"item_count", items.size()}, {"content_type", "application/vnd.sentry.items.log+json"}};
  return envelope_header("", source) + envelope_item(std::move(header), dump(Json{{"items", items}}));
}

}  // namespace corvane
