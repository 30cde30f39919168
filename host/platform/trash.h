#pragma once

#include <filesystem>
#include <vector>

#include "nimbra/result.h"

namespace corvane {

// The system's recycle bin, where removed files wait until the member empties
// it, so that a removal can be undone outside the program.
class Trash {
 public:
  virtual ~Trash() = default;
  // Moves the files to the bin one after another, in the list's order. The
  // first failure ends the move with the bin's own text; the files moved
  // before it stay in the bin.
  virtual nimbra::Status move_to_trash(const std::vector<std::filesystem::path>& files) = 0;
};

// The freedesktop trash through GIO: the user's own bin under
// $XDG_DATA_HOME/Trash for files on that file system, else the ".Trash-<uid>"
// folder at the top of the file's mount.
Trash& gio_trash();

}  // namespace corvane
