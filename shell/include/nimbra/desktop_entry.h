#pragma once

#include <string>

namespace nimbra {

// One argument of a desktop entry's Exec key, written as the Desktop Entry
// Specification reads it back: quoted only when it holds a reserved
// character, with the quoting rule's escapes inside the quotes, then the
// string rule's escapes of the key's value, and every "%" doubled so that no
// part of it reads as a field code. A plain path stays as it is, which is
// also the one form that xdg-open's generic mode (no desktop environment)
// runs: it splits the value on blanks and takes no quote marks.
std::string desktop_exec_argument(const std::string& argument);

}  // namespace nimbra
