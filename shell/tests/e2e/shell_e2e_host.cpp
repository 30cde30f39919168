// A small application on the Qt shell for the end-to-end suite: it serves
// the pages of a folder on the app origin and answers a few test commands.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <thread>

#include "nimbra/app.h"
#include "nimbra/assets.h"
#include "nimbra/system_plugins.h"
#include "qt_backend.h"

namespace {

using nimbra::CommandRequest;
using nimbra::Json;

bool handle(nimbra::HostApp& app, CommandRequest& request) {
  if (request.name == "echo_bytes") {
    if (!request.bytes()) return request.reply.reject("expected raw bytes"), true;
    return request.reply.resolve_bytes(*request.bytes()), true;
  }
  if (request.name == "sink") {
    if (!request.bytes()) return request.reply.reject("expected raw bytes"), true;
    return request.reply.resolve(request.bytes()->size()), true;
  }
  if (request.name == "header") {
    return request.reply.resolve(request.header("x-export-id").value_or("none")), true;
  }
  Json args = Json::parse(request.json() ? request.json()->text : "{}", nullptr, false);
  if (request.name == "echo") return request.reply.resolve(args), true;
  if (request.name == "whoami") {
    return request.reply.resolve({{"label", request.window_label}, {"origin", request.origin}}), true;
  }
  if (request.name == "fail") return request.reply.reject(args.value("message", "")), true;
  if (request.name == "bytes") {
    // Made once per size, so the benchmark measures the transfer alone.
    static std::map<std::size_t, nimbra::Bytes> patterns;
    std::size_t size = args.value("size", 0);
    auto [pattern, made] = patterns.try_emplace(size, size);
    if (made) {
      for (std::size_t i = 0; i < size; ++i) pattern->second[i] = static_cast<std::uint8_t>(i * 7);
    }
    return request.reply.resolve_bytes(pattern->second), true;
  }
  if (request.name == "emit") {
    nimbra::Status sent = args.contains("label")
                              ? app.emit_event_to(args["label"], args.value("event", ""), args["payload"])
                              : app.emit_event(args.value("event", ""), args["payload"]);
    return (sent ? request.reply.resolve(nullptr) : request.reply.reject(sent.error())), true;
  }
  if (request.name == "open_window") {
    nimbra::WindowOptions options;
    options.label = args.value("label", "");
    options.url = args.value("url", "index.html");
    options.width = 400;
    options.height = 300;
    auto window = app.create_window(options);
    return (window ? request.reply.resolve(nullptr) : request.reply.reject(window.error())), true;
  }
  if (request.name == "allow_folder") {
    auto depth = args.value("recursive", false) ? nimbra::AssetScope::Depth::WithSubfolders
                                                : nimbra::AssetScope::Depth::DirectFilesOnly;
    nimbra::Status allowed = app.asset_scope().allow_directory(args.value("path", ""), depth);
    return (allowed ? request.reply.resolve(nullptr) : request.reply.reject(allowed.error())), true;
  }
  if (request.name == "report") {
    // The benchmark page's results, printed for the script that started us.
    std::cout << request.json()->text << std::endl;
    request.reply.resolve(nullptr);
    app.exit(0);
    return true;
  }
  if (request.name == "later") {
    // Answers with its payload after `ms`, from a task: an answer still on its way when the page moves on.
    app.runtime().spawn([request = std::make_shared<CommandRequest>(std::move(request)), args] {
      std::this_thread::sleep_for(std::chrono::milliseconds(args.value("ms", 0)));
      request->reply.resolve(args.value("payload", Json()));
    });
    return true;
  }
  if (request.name == "task") {
    app.runtime().spawn(
        [request = std::make_shared<CommandRequest>(std::move(request))] { request->reply.resolve("from a task"); });
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const char* pages = std::getenv("NIMBRA_E2E_PAGES");
  if (pages == nullptr) {
    std::cerr << "shell_e2e_host: set NIMBRA_E2E_PAGES to the test pages folder\n";
    return 2;
  }
  auto backend = nimbra::QtBackend::create(argc, argv);
  nimbra::Context context;
  context.product_name = "Nimbra test";
  context.version = "0.0.1";
  context.identifier = "com.example.nimbra-e2e";
  context.assets = std::make_shared<nimbra::DirectoryAssets>(pages);
  context.content_security_policy =
      "default-src 'self'; script-src 'self'; connect-src 'self' app: asset:; img-src 'self' asset:; media-src asset:";
  // Every test window may send events between pages and hand loopback
  // addresses to the system's browser.
  context.capability.windows = {"*"};
  context.capability.commands = {"plugin:event|emit", "plugin:event|emit_to", "plugin:opener|open_url"};
  context.capability.url_scope = {"http://127.0.0.1:*"};
  nimbra::WindowOptions main;
  main.label = "main";
  main.title = "Nimbra test";
  if (const char* url = std::getenv("NIMBRA_E2E_MAIN_URL")) main.url = url;
  context.windows.push_back(main);

  nimbra::Builder builder;
  builder.plugin(std::make_shared<nimbra::OpenerPlugin>());
  builder.invoke_handler(handle);
  builder.on_window_event([](nimbra::HostApp&, nimbra::Window& window, nimbra::WindowEvent& event) {
    if (window.label() == "main" && event.kind() == nimbra::WindowEventKind::Destroyed) {
      // The main window's end is the program's end.
      std::exit(0);
    }
  });
  auto app = builder.build(context, backend);
  if (!app) {
    std::cerr << "shell_e2e_host: " << app.error() << "\n";
    return 101;
  }
  return app->run(nullptr);
}
