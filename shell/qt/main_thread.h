#pragma once

#include <functional>

class QCoreApplication;

namespace nimbra {

// The way from any thread into the Qt main loop. It opens with the
// application and closes before the application goes: after that, posted
// work is dropped and nobody waits for the main thread any more, so threads
// that outlive the loop cannot reach a destroyed application.
void open_main_thread(QCoreApplication* app);
void close_main_thread();

bool on_qt_main_thread();
// Queues `fn` for the main loop; false once the way is closed.
bool post_to_qt_main(std::function<void()> fn);
// Runs `fn` on the main thread and waits for it: now when already there.
// Returns without running it when the way closes first.
void on_main_and_wait(const std::function<void()>& fn);

}  // namespace nimbra
