#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "commands/args.h"
#include "nimbra/app.h"

namespace corvane {

enum class Runs { Main, Task };

enum class ArgKind {
  Text,
  U32,
  U64,
  Bool,
  OptionalText,
  OptionalU32,
  Texts,
  HitRects,
  TrayLabels,
  RecordingConfig,
  // The "x-export-id" and "x-position" headers and a raw body.
  ExportHeaders,
};

using CommandBody = void (*)(nimbra::HostApp&, nimbra::CommandRequest&, const CommandArgs&);

// One host command: its name, where it runs, its arguments in decoding
// order, and its body.
struct CommandRow {
  const char* name;
  Runs runs;
  std::vector<std::pair<std::string, ArgKind>> args;
  CommandBody body;
};

// The 46 commands in the order names are compared.
const std::vector<CommandRow>& command_table();

// Where a raw export write goes.
struct ExportWrite {
  std::uint32_t id;
  std::uint64_t position;
};
nimbra::Expected<ExportWrite> export_write_target(const nimbra::CommandRequest& request);

}  // namespace corvane
