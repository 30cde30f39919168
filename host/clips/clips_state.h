#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "clips/clip_integrity.h"
#include "nimbra/open_file.h"

namespace corvane {

// A video the page writes into the clip folder piece by piece. It is written
// under a ".part" name, so the listing never shows it half done, and gets its
// final name when it is finished.
struct ExportSession {
  nimbra::OpenFile file;
  std::filesystem::path part_path;
  // An import's final path, chosen when it began; an edit export has none.
  std::optional<std::filesystem::path> target;
};

// The clip library's state. Each member has its own mutex, held only for a
// copy, lookup or update, so that no command ever holds two of them.
struct ClipsState {
  // The folder opened as the library, in canonical form; unset until the
  // first folder opens successfully.
  std::mutex folder_mutex;
  std::optional<std::filesystem::path> folder;

  // The open export and import sessions by id. The lock is also held across
  // a write's seek and write, so no write disturbs another's file position.
  std::mutex exports_mutex;
  std::map<std::uint32_t, ExportSession> exports;

  // Files the user picked in a dialog, by the token the page was given for
  // them ("video:" or "import:" and a number), with the path the dialog
  // returned.
  std::mutex picked_mutex;
  std::map<std::string, std::filesystem::path> picked;
  // The number of the last "import:" token, taken under picked_mutex with
  // the token's insertion, so that no token is ever given twice, even after
  // copies have removed other entries.
  std::uint32_t last_import_token = 0;

  // The last export id and "video:" token number given; the first are 1.
  // Exports and imports share the ids.
  std::atomic<std::uint32_t> next_export_id{0};
  std::atomic<std::uint32_t> next_pick{0};

  // What the listings found of the videos' boxes; it keeps its own lock.
  BoxWalks box_walks;
};

}  // namespace corvane
