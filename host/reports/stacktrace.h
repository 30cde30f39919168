#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

struct StackFrame {
  std::uintptr_t address = 0;
  // The demangled function name; empty when the symbol is not exported.
  std::string function;
  // The file of the executable or shared library the frame lies in.
  std::string module;
};

// The calling thread's stack, innermost call first, leaving out this
// function and the `skip` frames above it.
std::vector<StackFrame> capture_stacktrace(int skip);

// A C++ symbol or type name as written in the source; unchanged when it is
// not a mangled name.
std::string demangle(const char* name);

}  // namespace corvane
