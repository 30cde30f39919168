#include "report_client.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <random>

#include "nimbra/random.h"

namespace corvane {

namespace {

constexpr std::size_t kMaxBreadcrumbs = 100;

const char* level_name(ReportLevel level) {
  switch (level) {
    case ReportLevel::Debug:
      return "debug";
    case ReportLevel::Info:
      return "info";
    case ReportLevel::Warning:
      return "warning";
    case ReportLevel::Error:
      return "error";
    case ReportLevel::Fatal:
      break;
  }
  return "fatal";
}

// Breadcrumbs know the event levels, which have no "trace".
const char* breadcrumb_level(unsigned log_level) {
  constexpr const char* kNames[] = {"debug", "debug", "info", "warning", "error", "fatal"};
  return kNames[std::min<std::size_t>(log_level, std::size(kNames) - 1)];
}

bool sampled(float rate) {
  if (rate >= 1.0f) return true;
  if (rate <= 0.0f) return false;
  std::random_device device;
  return std::uniform_real_distribution<float>(0.0f, 1.0f)(device) < rate;
}

std::string current_thread_name() {
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

}  // namespace

ReportTransaction::ReportTransaction(std::weak_ptr<ReportClient> client, Transaction data, bool sampled)
    : client_(std::move(client)), data_(std::move(data)), sampled_(sampled) {}

void ReportTransaction::finish() {
  if (finished_.exchange(true) || !sampled_) return;
  data_.end = WallClock::now();
  if (auto client = client_.lock()) client->send_transaction(data_);
}

ReportClient::ReportClient(ReportOptions options, std::unique_ptr<ReportTransport> transport)
    : options_(std::move(options)),
      system_(read_system_context()),
      trace_id_(nimbra::random_hex(32)),
      span_id_(nimbra::random_hex(16)),
      transport_(options_.dsn ? std::move(transport) : nullptr) {
  if (transport_) {
    logs_ = std::make_unique<LogBatcher>(
        [this](std::vector<nimbra::Json> items) { transport_->send(log_envelope(items, source())); });
  }
}

ReportClient::~ReportClient() = default;

void ReportClient::set_tag(const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  tags_[key] = value;
}

void ReportClient::capture_message(const std::string& text, ReportLevel level, const EventScope& scope) {
  if (!active()) return;
  Event event;
  event.level = level_name(level);
  event.message = text;
  event.frames = capture_stacktrace(1);
  send_event(std::move(event), scope);
}

void ReportClient::capture_fatal_error(const ExceptionInfo& error, std::vector<StackFrame> frames) {
  if (!active()) return;
  Event event;
  event.level = level_name(ReportLevel::Fatal);
  event.exception = error;
  event.frames = std::move(frames);
  send_event(std::move(event), {});
}

void ReportClient::log(unsigned level, const std::string& message) {
  if (!active()) return;
  auto now = WallClock::now();
  {
    std::lock_guard lock(mutex_);
    breadcrumbs_.push_back({now, breadcrumb_level(level), "diag", message});
    if (breadcrumbs_.size() > kMaxBreadcrumbs) breadcrumbs_.pop_front();
  }
  logs_->add(log_item(level, message, now, trace_id_, source()));
}

std::shared_ptr<ReportTransaction> ReportClient::start_transaction(std::string name, std::string operation) {
  Transaction data{nimbra::random_hex(32),
                   std::move(name),
                   std::move(operation),
                   nimbra::random_hex(32),
                   nimbra::random_hex(16),
                   WallClock::now(),
                   {}};
  return std::make_shared<ReportTransaction>(weak_from_this(), std::move(data),
                                             active() && sampled(options_.traces_sample_rate));
}

bool ReportClient::flush(std::chrono::milliseconds timeout) {
  if (!active()) return true;
  logs_->send_waiting();
  return transport_->flush(timeout);
}

void ReportClient::send_event(Event event, const EventScope& scope) {
  event.id = nimbra::random_hex(32);
  event.time = WallClock::now();
  event.thread_id = static_cast<std::uint64_t>(gettid());
  event.thread_name = current_thread_name();
  EventScopeData data;
  {
    std::lock_guard lock(mutex_);
    data.tags = tags_;
    data.breadcrumbs.assign(breadcrumbs_.begin(), breadcrumbs_.end());
  }
  for (const auto& [key, value] : scope.tags) data.tags[key] = value;
  data.extra = scope.extra;
  data.trace_id = trace_id_;
  data.span_id = span_id_;
  transport_->send(event_envelope(event, data, source()));
}

void ReportClient::send_transaction(const Transaction& transaction) {
  Tags tags;
  {
    std::lock_guard lock(mutex_);
    tags = tags_;
  }
  transport_->send(transaction_envelope(transaction, tags, source()));
}

}  // namespace corvane
