#include "terminate_reporting.h"

#include <cxxabi.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>

#include "process_client.h"

namespace corvane {

namespace {

constexpr std::chrono::seconds kDeliveryWait{2};

std::terminate_handler previous_handler = nullptr;
std::atomic<std::thread::id> reporting_thread;

ExceptionInfo describe_current_exception() {
  std::exception_ptr current = std::current_exception();
  if (!current) return {"std::terminate", "terminate called without an active exception"};
  std::string type = demangle(abi::__cxa_current_exception_type()->name());
  try {
    std::rethrow_exception(current);
  } catch (const std::exception& error) {
    return {type, error.what()};
  } catch (...) {
    return {type, ""};
  }
}

[[noreturn]] void report_and_terminate() {
  // One report per process: a second thread that fails meanwhile waits here
  // until the first one ends the process, and a failure inside the report
  // itself goes straight on to the previous handler.
  if (reporting_thread.load() != std::this_thread::get_id()) {
    static auto* reporting = new std::mutex();
    reporting->lock();
    reporting_thread = std::this_thread::get_id();
    if (auto client = process_report_client()) {
      try {
        client->capture_fatal_error(describe_current_exception(), capture_stacktrace(1));
        client->flush(kDeliveryWait);
      } catch (...) {
      }
    }
  }
  if (previous_handler != nullptr) previous_handler();
  std::abort();
}

}  // namespace

void install_terminate_reporting() {
  static std::once_flag once;
  std::call_once(once, [] { previous_handler = std::set_terminate(report_and_terminate); });
}

}  // namespace corvane
