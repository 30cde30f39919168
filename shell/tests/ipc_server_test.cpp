#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
                       const std::string& body = "", IpcServer* server = nullptr) {
    int port = (server ? server : ipc)->port();
    auto result = std::async(std::launch::async, [&] {
      httplib::Client client("127.0.0.1", port);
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
  for (const char* header : {"x-export-id", "x-position", "x-fs-path", "x-fs-append"}) {
    EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Headers").find(header), std::string::npos) << header;
  }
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

TEST_F(IpcServerTest, ACommandNameThatIsNotUtf8IsABadRequest) {
  auto result = send("POST", "/invoke/plugin%3Afs%7C%FFwrite", good_headers(), "x");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 400);
  EXPECT_FALSE(result->has_header("EXCEPTION_WHAT"));
  EXPECT_EQ(calls, 0);
}

// A plain TCP client, for requests the library's client will not send.
int connect_to(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // A server that never ends a connection fails the test instead of hanging it.
  timeval bound{60, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof(bound));
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof(bound));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool send_text(int fd, const std::string& text) {
  return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

// What the server sends until it closes the connection.
std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof(buffer), 0)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

TEST_F(IpcServerTest, AbuseIsBoundedWhileThePageIsStillAnswered) {
  IpcLimits limits;
  limits.header_time = 2s;
  // Long enough that the page's own 16 MiB call never waits that long between two reads on a starved machine;
  // the quiet sender below still ends on it well within the test's waits.
  limits.read_timeout = 5s;
  IpcServer server(backend->core(), limits);
  ASSERT_TRUE(server.start().ok());
  std::string page_token = server.register_page("main");
  std::string host = "127.0.0.1:" + std::to_string(server.port());
  std::string request_head = "POST /invoke/sink HTTP/1.1\r\nHost: " + host + "\r\nOrigin: " + kAppOrigin + "\r\n" +
                             IpcServer::kTokenHeader + ": " + page_token + "\r\n";

  // Connections that never send a byte.
  std::vector<int> idle;
  for (int i = 0; i < 32; ++i) idle.push_back(connect_to(server.port()));
  // Headers without end, and bodies shorter than they say: one sender that
  // closes its side, one that goes quiet.
  auto endless = std::async(std::launch::async, [&] {
    int fd = connect_to(server.port());
    std::string line = "x-filler: " + std::string(1000, 'a') + "\r\n";
    bool open = send_text(fd, request_head);
    while (open) open = send_text(fd, line);
    ::close(fd);
  });
  auto short_body = [&](bool close_side) {
    return std::async(std::launch::async, [&, close_side] {
      int fd = connect_to(server.port());
      send_text(fd, request_head + "Content-Length: 1000\r\n\r\n" + std::string(10, 'x'));
      if (close_side) ::shutdown(fd, SHUT_WR);
      std::string answer = read_all(fd);
      ::close(fd);
      return answer;
    });
  };
  auto closed_short = short_body(true);
  auto quiet_short = short_body(false);

  // The page's own calls go through all the while.
  httplib::Headers page = {{"Origin", kAppOrigin}, {IpcServer::kTokenHeader, page_token}};
  std::string large(16 << 20, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7);
  auto raw = send("POST", "/invoke/sink", page, large, &server);
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->status, 200);
  ASSERT_EQ(raw->body.size(), large.size());
  EXPECT_TRUE(std::equal(raw->body.begin(), raw->body.end(), large.rbegin()));
  auto json = send("POST", "/invoke/count", page, "12345", &server);
  ASSERT_TRUE(json);
  EXPECT_EQ(json->body, "5");
  int page_calls = calls;

  // Each abuse ends on its own bound; a body cut short is never run.
  for (auto* answer : {&closed_short, &quiet_short}) {
    ASSERT_EQ(answer->wait_for(30s), std::future_status::ready);
    EXPECT_EQ(answer->get().rfind("HTTP/1.1 400", 0), 0u);
  }
  EXPECT_EQ(endless.wait_for(30s), std::future_status::ready);
  for (int fd : idle) {
    EXPECT_EQ(read_all(fd), "");
    ::close(fd);
  }
  EXPECT_EQ(calls, page_calls);
}

}  // namespace
}  // namespace nimbra
