#include "second_instance.h"

namespace corvane {

void on_second_instance(nimbra::HostApp& app, const std::vector<std::string>& /*args*/, const std::string& /*cwd*/) {
  auto main = app.get_window("main");
  if (!main) return;
  // Each step on its own: a failure of one does not stop the others.
  main->show();
  main->unminimize();
  main->set_focus();
}

}  // namespace corvane
