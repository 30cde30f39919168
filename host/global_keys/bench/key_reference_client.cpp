// The reference of the key-latency benchmark (test/bench/global_keys.mjs): a
// plain XInput2 client beside the program on the same display. For every raw
// key press it writes one line, "<X key code> <wall clock in microseconds>",
// so the benchmark can tell the X server's share of a key's way from ours.
// It writes "ready" once it listens.
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

int main() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "key_reference_client: cannot connect to the X display\n");
    return 1;
  }
  const xcb_query_extension_reply_t* input = xcb_get_extension_data(connection, &xcb_input_id);
  auto* version =
      input != nullptr && input->present
          ? xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 2), nullptr)
          : nullptr;
  if (version == nullptr) {
    std::fprintf(stderr, "key_reference_client: the X display has no XInput 2\n");
    return 1;
  }
  std::free(version);
  struct {
    xcb_input_event_mask_t head;
    uint32_t mask;
  } selection = {{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS};
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  if (xcb_generic_error_t* error =
          xcb_request_check(connection, xcb_input_xi_select_events_checked(connection, root, 1, &selection.head))) {
    std::free(error);
    std::fprintf(stderr, "key_reference_client: the X display refused raw key events\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    auto* generic = reinterpret_cast<xcb_ge_generic_event_t*>(event);
    if ((event->response_type & 0x7f) == XCB_GE_GENERIC && generic->extension == input->major_opcode &&
        generic->event_type == XCB_INPUT_RAW_KEY_PRESS) {
      auto* raw = reinterpret_cast<xcb_input_raw_key_press_event_t*>(event);
      std::printf("%u %lld\n", raw->detail, static_cast<long long>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000);
      std::fflush(stdout);
    }
    std::free(event);
  }
  return 0;
}
