#include "second_instance.h"

#include "nimbra/system_plugins.h"

namespace corvane {

void on_second_instance(nimbra::HostApp& app, const std::vector<std::string>& args, const std::string& /*cwd*/) {
  if (auto deep_link = std::dynamic_pointer_cast<nimbra::DeepLinkPlugin>(app.plugin("deep-link"))) {
    deep_link->open_from(app, args);
  }
  auto main = app.get_window("main");
  if (!main) return;
  // Each step on its own: a failure of one does not stop the others.
  main->show();
  main->unminimize();
  main->set_focus();
}

}  // namespace corvane
