#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <future>

#include "fake_backend.h"
#include "nimbra/core.h"

namespace nimbra {
namespace {

using namespace std::chrono_literals;

class IpcServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Context context;
    context.identifier = "com.example.ipc";
    WindowOptions main;
    main.label = "main";
    context.windows.push_back(main);
    Builder builder;
    builder.invoke_handler([this](HostApp&, CommandRequest& request) {
      calls++;
      seen_label = request.window_label;
      seen_position = request.header("x-position").value_or("");
      seen_token_header = request.header(IpcServer::kTokenHeader).has_value();
      if (request.name == "sink") {
        Bytes body = *request.bytes();
        std::reverse(body.begin(), body.end());
        return request.reply.resolve_bytes(body);
      }
      if (request.name == "count") return request.reply.resolve(request.bytes()->size());
      if (request.name == "refuse") return request.reply.reject("unknown export");
      return false;
    });
    auto built = builder.build(context, backend);
    ASSERT_TRUE(built.ok());
    app.emplace(std::move(built.value()));
    auto server = backend->core()->ipc();
    ASSERT_TRUE(server.ok());
    ipc = *server;
    token = ipc->register_page("main");
  }

  // Sends the request on another thread while this one plays the main loop.
  httplib::Result send(const std::string& method, const std::string& path, httplib::Headers headers,
                       const std::string& body = "") {
    auto result = std::async(std::launch::async, [&] {
      httplib::Client client("127.0.0.1", ipc->port());
      if (method == "OPTIONS") return client.Options(path, headers);
      return client.Post(path, headers, body, "application/octet-stream");
    });
    while (result.wait_for(1ms) != std::future_status::ready) backend->pump();
    return result.get();
  }

  httplib::Headers good_headers() {
    return {{"Origin", kAppOrigin}, {IpcServer::kTokenHeader, token}, {"x-position", "4096"}};
  }

  std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
  std::optional<App> app;
  IpcServer* ipc = nullptr;
  std::string token;
  int calls = 0;
  std::string seen_label;
  std::string seen_position;
  bool seen_token_header = true;
};

TEST_F(IpcServerTest, RawBodiesReachTheCommandWithTheCallersLabel) {
  auto result = send("POST", "/invoke/sink", good_headers(), std::string("\x01\x02\x00\x03", 4));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->body, std::string("\x03\x00\x02\x01", 4));
  EXPECT_EQ(result->get_header_value(IpcServer::kAnswerHeader), "bytes");
  EXPECT_EQ(result->get_header_value("Access-Control-Allow-Origin"), kAppOrigin);
  EXPECT_EQ(seen_label, "main");
  EXPECT_EQ(seen_position, "4096");
  EXPECT_FALSE(seen_token_header);

  auto count = send("POST", "/invoke/count", good_headers(), std::string(1 << 20, 'x'));
  EXPECT_EQ(count->get_header_value(IpcServer::kAnswerHeader), "json");
  EXPECT_EQ(count->body, "1048576");
}

TEST_F(IpcServerTest, RejectionsAndUnknownCommandsKeepTheirText) {
  auto refused = send("POST", "/invoke/refuse", good_headers(), "x");
  EXPECT_EQ(refused->status, 422);
  EXPECT_EQ(refused->body, "\"unknown export\"");
  EXPECT_EQ(refused->get_header_value("Access-Control-Allow-Origin"), kAppOrigin);
  auto missing = send("POST", "/invoke/clips%20write", good_headers(), "x");
  EXPECT_EQ(missing->body, "\"Command clips write not found\"");
}

TEST_F(IpcServerTest, RefusesStrangersBeforeAnyWork) {
  httplib::Headers no_token = {{"Origin", kAppOrigin}};
  httplib::Headers wrong_token = {{"Origin", kAppOrigin}, {IpcServer::kTokenHeader, "0123"}};
  httplib::Headers other_origin = {{"Origin", "http://localhost:5173"}, {IpcServer::kTokenHeader, token}};
  httplib::Headers no_origin = {{IpcServer::kTokenHeader, token}};
  httplib::Headers bad_host = good_headers();
  bad_host.emplace("Host", "evil.example:80");
  for (const auto& headers : {no_token, wrong_token, other_origin, no_origin, bad_host}) {
    auto result = send("POST", "/invoke/sink", headers, "x");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 403);
  }
  EXPECT_EQ(send("POST", "/other", good_headers(), "x")->status, 403);
  EXPECT_EQ(calls, 0);
}

TEST_F(IpcServerTest, AnswersThePreflightForTheAppOrigin) {
  auto preflight = send("OPTIONS", "/invoke/sink",
                        {{"Origin", kAppOrigin},
                         {"Access-Control-Request-Method", "POST"},
                         {"Access-Control-Request-Headers", "x-export-id,x-position,x-nimbra-token"}});
  EXPECT_EQ(preflight->status, 204);
  EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), kAppOrigin);
  EXPECT_EQ(preflight->get_header_value("Access-Control-Max-Age"), "600");
  EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Headers").find("x-export-id"), std::string::npos);
  EXPECT_EQ(send("OPTIONS", "/invoke/sink", {{"Origin", "https://evil.example"}})->status, 403);
}

TEST_F(IpcServerTest, EachLoadOfAPageGetsItsOwnToken) {
  auto with = [](const std::string& page_token) {
    return httplib::Headers{{"Origin", kAppOrigin}, {IpcServer::kTokenHeader, page_token}};
  };
  std::string first = backend->page_token("main").value();
  EXPECT_EQ(send("POST", "/invoke/count", with(first), "x")->status, 200);
  // The next document of the window asks again: the first one's token is void.
  std::string second = backend->page_token("main").value();
  EXPECT_NE(second, first);
  EXPECT_EQ(send("POST", "/invoke/count", with(first), "x")->status, 403);
  EXPECT_EQ(send("POST", "/invoke/count", with(second), "x")->status, 200);

  // A page that leaves the app origin loses its token and gets no new one.
  backend->set_page_origin("main", "http://127.0.0.1:8080");
  EXPECT_EQ(send("POST", "/invoke/count", with(second), "x")->status, 403);
  EXPECT_FALSE(backend->page_token("main").ok());
  backend->set_page_origin("main", kAppOrigin);
  EXPECT_EQ(send("POST", "/invoke/count", with(backend->page_token("main").value()), "x")->status, 200);
}

TEST_F(IpcServerTest, ATokenOfAGoneWindowIsRefused) {
  app->handle().get_window("main")->destroy();
  EXPECT_EQ(send("POST", "/invoke/sink", good_headers(), "x")->status, 403);
}

}  // namespace
}  // namespace nimbra
