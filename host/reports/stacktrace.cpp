#include "stacktrace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <unwind.h>

#include <cstdlib>
#include <memory>

namespace corvane {

namespace {

constexpr std::size_t kMaxFrames = 100;

struct Walk {
  std::vector<std::uintptr_t> addresses;
  int skip;
};

// Walks the stack with the unwinder itself rather than backtrace(3), which
// the sanitizers wrap in a frame of their own.
_Unwind_Reason_Code take_frame(_Unwind_Context* context, void* argument) {
  auto* walk = static_cast<Walk*>(argument);
  if (walk->skip > 0) {
    --walk->skip;
    return _URC_NO_REASON;
  }
  std::uintptr_t address = _Unwind_GetIP(context);
  if (address == 0) return _URC_END_OF_STACK;
  walk->addresses.push_back(address);
  return walk->addresses.size() < kMaxFrames ? _URC_NO_REASON : _URC_END_OF_STACK;
}

}  // namespace

std::string demangle(const char* name) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                       &std::free);
  return status == 0 && readable ? readable.get() : name;
}

std::vector<StackFrame> capture_stacktrace(int skip) {
  // The first frame the unwinder reports is this function's own.
  Walk walk{{}, 1 + skip};
  _Unwind_Backtrace(take_frame, &walk);
  std::vector<StackFrame> frames;
  for (std::uintptr_t address : walk.addresses) {
    StackFrame frame;
    frame.address = address;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(address), &info) != 0) {
      if (info.dli_sname != nullptr) frame.function = demangle(info.dli_sname);
      if (info.dli_fname != nullptr) frame.module = info.dli_fname;
    }
    frames.push_back(std::move(frame));
  }
  return frames;
}

}  // namespace corvane
