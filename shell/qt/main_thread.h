#pragma once

#include <functional>

namespace nimbra {

bool on_qt_main_thread();
// Runs `fn` on the main thread and waits for it: now when already there.
void on_main_and_wait(const std::function<void()>& fn);

}  // namespace nimbra
