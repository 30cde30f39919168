#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "envelope.h"
#include "log_batch.h"
#include "report_options.h"
#include "report_transport.h"
#include "system_context.h"

namespace corvane {

enum class ReportLevel { Debug, Info, Warning, Error, Fatal };

// Tags and extra values that apply to one event only.
struct EventScope {
  Tags tags;
  nimbra::Json extra = nimbra::Json::object();
};

class ReportClient;

// A performance transaction, such as the start-up's "app.startup".
class ReportTransaction {
 public:
  ReportTransaction(std::weak_ptr<ReportClient> client, Transaction data, bool sampled);
  const std::string& name() const { return data_.name; }
  // Ends the transaction now; a sampled one is then sent. Later calls do
  // nothing.
  void finish();
  bool finished() const { return finished_; }

 private:
  std::weak_ptr<ReportClient> client_;
  Transaction data_;
  bool sampled_;
  std::atomic<bool> finished_ = false;
};

// The process's client of the error-report service. Without a DSN it is
// disabled: every call is taken and nothing is sent. Callable from any
// thread; nothing here waits for the network except `flush`.
class ReportClient : public std::enable_shared_from_this<ReportClient> {
 public:
  ReportClient(ReportOptions options, std::unique_ptr<ReportTransport> transport);
  ~ReportClient();
  ReportClient(const ReportClient&) = delete;
  ReportClient& operator=(const ReportClient&) = delete;

  bool active() const { return transport_ != nullptr; }

  // A tag of the process's scope, on every later event and transaction.
  void set_tag(const std::string& key, const std::string& value);

  // Sends `text` as an event with the calling thread's stack trace; `scope`
  // adds tags and extras to this event alone.
  void capture_message(const std::string& text, ReportLevel level, const EventScope& scope = {});
  // A fatal internal error: an exception (or a call of std::terminate) that
  // ends the process, raised on the calling thread at `frames`.
  void capture_fatal_error(const ExceptionInfo& error, std::vector<StackFrame> frames);

  // One diagnostic line as a log item (level 0 "trace" to 5 "fatal"); it
  // joins the next log batch and is kept as a breadcrumb of later events.
  void log(unsigned level, const std::string& message);

  // Starts a transaction, sampled by the traces sample rate.
  std::shared_ptr<ReportTransaction> start_transaction(std::string name, std::string operation);

  // Hands over waiting log items and waits at most `timeout` for everything
  // to be delivered; for a process that is about to end.
  bool flush(std::chrono::milliseconds timeout);

 private:
  friend class ReportTransaction;

  ReportSource source() const { return {options_, system_}; }
  void send_event(Event event, const EventScope& scope);
  void send_transaction(const Transaction& transaction);

  const ReportOptions options_;
  const SystemContext system_;
  // The process scope's own trace, carried by its events and log items.
  const std::string trace_id_;
  const std::string span_id_;

  std::mutex mutex_;
  Tags tags_;
  std::deque<Breadcrumb> breadcrumbs_;

  std::unique_ptr<ReportTransport> transport_;
  // Declared after the transport it sends through, so it stops first.
  std::unique_ptr<LogBatcher> logs_;
};

}  // namespace corvane
