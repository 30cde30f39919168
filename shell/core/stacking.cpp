#include "nimbra/stacking.h"

#include <algorithm>

namespace nimbra {

std::vector<std::uint32_t> kept_windows_to_raise(const std::vector<StackedWindow>& bottom_to_top) {
  auto lowest_kept =
      std::find_if(bottom_to_top.begin(), bottom_to_top.end(), [](const StackedWindow& w) { return w.kept; });
  bool covered = std::any_of(lowest_kept, bottom_to_top.end(), [](const StackedWindow& w) { return w.covers; });
  std::vector<std::uint32_t> raise;
  if (!covered) return raise;
  for (auto it = lowest_kept; it != bottom_to_top.end(); ++it) {
    if (it->kept) raise.push_back(it->id);
  }
  return raise;
}

}  // namespace nimbra
