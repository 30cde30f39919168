#include <libyuv/convert_from_argb.h>
#include <libyuv/planar_functions.h>
#include <nimbra/json.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/composite.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/xcb_requests.h"
#include "screencap/capture_backend.h"
#include "screencap/offscreen_redirect.h"

namespace corvane::screencap {
namespace {

// Every request goes over xcb, whose errors come back as values to the one
// that made the request: a window that vanishes between two requests only
// makes them fail, and no handler is shared with the rest of the process.

struct Monitor {
  DisplayRect rect;
  int width_mm = 0;
  int height_mm = 0;
};

std::vector<Monitor> read_monitors(xcb_connection_t* connection, xcb_window_t root) {
  std::vector<Monitor> monitors;
  auto reply = reply_of(xcb_randr_get_monitors_reply, connection, xcb_randr_get_monitors(connection, root, 1));
  if (!reply) return monitors;
  for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem > 0; xcb_randr_monitor_info_next(&it)) {
    const xcb_randr_monitor_info_t& info = *it.data;
    monitors.push_back({{info.x, info.y, info.x + info.width, info.y + info.height},
                        static_cast<int>(info.width_in_millimeters),
                        static_cast<int>(info.height_in_millimeters)});
  }
  return monitors;
}

// The smaller of the monitor's horizontal and vertical pixels per inch; 0
// when it does not tell its physical size.
uint32_t raw_dpi(const Monitor& monitor) {
  if (monitor.width_mm <= 0 || monitor.height_mm <= 0) return 0;
  double horizontal = (monitor.rect.right - monitor.rect.left) * 25.4 / monitor.width_mm;
  double vertical = (monitor.rect.bottom - monitor.rect.top) * 25.4 / monitor.height_mm;
  return static_cast<uint32_t>(std::min(horizontal, vertical));
}

// What capture needs to know of a window that still exists.
struct WindowState {
  // Its inside, in root coordinates.
  DisplayRect rect;
  // Its place in its parent (at the outer corner, border included), size,
  // border and depth.
  xcb_get_geometry_reply_t geometry;
  uint8_t map_state = XCB_MAP_STATE_UNMAPPED;
  uint16_t window_class = XCB_WINDOW_CLASS_INPUT_OUTPUT;
};

std::optional<WindowState> read_window(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window) {
  auto attributes_cookie = xcb_get_window_attributes(connection, window);
  auto geometry_cookie = xcb_get_geometry(connection, window);
  auto origin_cookie = xcb_translate_coordinates(connection, window, root, 0, 0);
  auto attributes = reply_of(xcb_get_window_attributes_reply, connection, attributes_cookie);
  auto geometry = reply_of(xcb_get_geometry_reply, connection, geometry_cookie);
  auto origin = reply_of(xcb_translate_coordinates_reply, connection, origin_cookie);
  if (!attributes || !geometry || !origin) return std::nullopt;
  return WindowState{{origin->dst_x, origin->dst_y, origin->dst_x + geometry->width, origin->dst_y + geometry->height},
                     *geometry,
                     attributes->map_state,
                     attributes->_class};
}

int64_t overlap(const DisplayRect& a, const DisplayRect& b) {
  int64_t width = std::max(0, std::min(a.right, b.right) - std::max(a.left, b.left));
  int64_t height = std::max(0, std::min(a.bottom, b.bottom) - std::max(a.top, b.top));
  return width * height;
}

int64_t distance(const DisplayRect& a, const DisplayRect& b) {
  int64_t dx = std::max({0, b.left - a.right, a.left - b.right});
  int64_t dy = std::max({0, b.top - a.bottom, a.top - b.bottom});
  return dx + dy;
}

// The monitor that holds most of the rectangle, else the nearest one.
MonitorHandle nearest_monitor(const std::vector<Monitor>& monitors, const DisplayRect& rect) {
  MonitorHandle best = 0;
  for (MonitorHandle i = 0; i < monitors.size(); ++i) {
    const DisplayRect& candidate = monitors[i].rect;
    const DisplayRect& chosen = monitors[best].rect;
    int64_t gain = overlap(candidate, rect) - overlap(chosen, rect);
    if (gain > 0 || (gain == 0 && overlap(chosen, rect) == 0 && distance(candidate, rect) < distance(chosen, rect))) {
      best = i;
    }
  }
  return best;
}

// The bits per pixel the server uses for pictures of this depth; 0 if none.
uint8_t bits_per_pixel(const xcb_setup_t* setup, uint8_t depth) {
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it)) {
    if (it.data->depth == depth) return it.data->bits_per_pixel;
  }
  return 0;
}

// Whether the window manager keeps the window minimised: ICCCM's WM_STATE
// (an atom of that name on this connection) says IconicState.
bool is_iconic(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t wm_state) {
  constexpr uint32_t kIconicState = 3;
  auto state = property_values(connection, window, wm_state, wm_state);
  return state && !state->empty() && state->front() == kIconicState;
}

bool has_extension(xcb_connection_t* connection, xcb_extension_t* extension) {
  const xcb_query_extension_reply_t* data = xcb_get_extension_data(connection, extension);
  return data != nullptr && data->present;
}

// One capture on a connection of its own, used only by the stream's thread
// apart from close().
class X11FrameSource : public FrameSource {
 public:
  X11FrameSource(XcbDisplay display, CaptureTarget target, bool show_cursor, uint32_t dpi,
                 std::chrono::nanoseconds interval)
      : display_(std::move(display)),
        redirect_(display_),
        target_(target),
        show_cursor_(show_cursor),
        dpi_(dpi),
        interval_(interval) {
    xcb_connection_t* connection = display_.get();
    wm_state_ = intern_atom(connection, "WM_STATE");
    // The server checks the extension versions a client asked for.
    composite_ = has_extension(connection, &xcb_composite_id);
    if (composite_) {
      reply_of(xcb_composite_query_version_reply, connection, xcb_composite_query_version(connection, 0, 4));
    }
    if (show_cursor_) {
      reply_of(xcb_xfixes_query_version_reply, connection, xcb_xfixes_query_version(connection, 4, 0));
    }
    if (auto* window = std::get_if<WindowTarget>(&target_)) {
      // A window already gone answers with an error event, which the event
      // loop passes over; reading the window then tells it is closed.
      uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
      xcb_change_window_attributes(connection, static_cast<xcb_window_t>(window->window), XCB_CW_EVENT_MASK, &events);
    }
  }

  ~X11FrameSource() override {
    if (pixels_ == nullptr) return;
    xcb_shm_detach(display_.get(), segment_);
    xcb_flush(display_.get());
    shmdt(pixels_);
  }

  nimbra::Status prepare(PixelFormat format, uint32_t width, uint32_t height) override {
    if (format == PixelFormat::Rgba16Float) return nimbra::make_error("the X server has no half-float pictures");
    xcb_connection_t* connection = display_.get();
    if (bits_per_pixel(xcb_get_setup(connection), display_.screen->root_depth) != 32) {
      return nimbra::make_error("the X screen is not 32 bits per pixel");
    }
    int id = shmget(IPC_PRIVATE, static_cast<size_t>(width) * height * 4, IPC_CREAT | 0600);
    if (id < 0) return nimbra::make_error("no shared memory for the frame");
    void* address = shmat(id, nullptr, 0);
    bool attached = false;
    if (address != reinterpret_cast<void*>(-1)) {
      segment_ = xcb_generate_id(connection);
      attached = check_request(connection, xcb_shm_attach_checked(connection, segment_, id, 0)).ok();
    }
    // Marked for removal at once, so that the segment goes with the process.
    shmctl(id, IPC_RMID, nullptr);
    if (!attached) {
      if (address != reinterpret_cast<void*>(-1)) shmdt(address);
      return nimbra::make_error("the X server cannot share memory with us");
    }
    pixels_ = static_cast<uint8_t*>(address);
    next_frame_at_ = std::chrono::steady_clock::now();
    return {};
  }

  FrameResult next_frame(Surface& into) override {
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        if (woken_.wait_until(lock, next_frame_at_, [&] { return closed_; })) return SourceClosed{};
      }
      // A late frame does not make the next ones come faster.
      next_frame_at_ = std::max(next_frame_at_ + interval_, std::chrono::steady_clock::now());
      if (target_closed()) return TargetClosed{};
      if (xcb_connection_has_error(display_.get())) return FrameFailed{"lost the connection to the X display"};
      nimbra::Status grabbed;
      if (auto* window = std::get_if<WindowTarget>(&target_)) {
        auto state = read_window(display_.get(), display_.root(), static_cast<xcb_window_t>(window->window));
        if (!state) return TargetClosed{};
        // An unmapped window shows nothing to capture. Only a minimised one
        // is told: a window manager unmaps a window for a moment when it
        // takes it in, which is no news for anyone.
        if (state->map_state != XCB_MAP_STATE_VIEWABLE) {
          if (is_iconic(display_.get(), static_cast<xcb_window_t>(window->window), wm_state_)) return TargetHidden{};
          continue;
        }
        auto window_grabbed = grab_window(static_cast<xcb_window_t>(window->window), *state, into);
        if (!window_grabbed) continue;
        grabbed = std::move(*window_grabbed);
        if (grabbed && show_cursor_) draw_cursor(state->rect.left, state->rect.top, into);
      } else {
        const DisplayRect& rect = std::get<DisplayTarget>(target_).rect;
        grabbed = grab_screen(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, into);
        if (grabbed && show_cursor_) draw_cursor(rect.left, rect.top, into);
      }
      if (!grabbed) return FrameFailed{"XShmGetImage failed: " + grabbed.error()};
      return FrameCaptured{dpi_};
    }
  }

  void close() override {
    std::lock_guard lock(mutex_);
    closed_ = true;
    woken_.notify_all();
  }

 private:
  // Errors of requests without a reply arrive among the events and are
  // passed over: what they concern is read again when it matters.
  bool target_closed() {
    const auto* window = std::get_if<WindowTarget>(&target_);
    bool closed = false;
    while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(display_.get())}) {
      if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY || window == nullptr) continue;
      auto* destroyed = reinterpret_cast<xcb_destroy_notify_event_t*>(event.get());
      closed = closed || destroyed->window == window->window;
    }
    return closed;
  }

  // Through the window's own pixmap, whole even under other windows: the
  // compositor's, or without one the redirect's. Its area of the screen when
  // neither gives one. Nothing when the window was redirected just now: its
  // pixmap still holds what covered it, until its program has drawn what the
  // server has just asked it to (a game does with its next frame), so the
  // frame waits a tick.
  std::optional<nimbra::Status> grab_window(xcb_window_t window, const WindowState& state, Surface& into) {
    xcb_connection_t* connection = display_.get();
    auto on_screen = [&] {
      return grab_screen(state.rect.left, state.rect.top, state.geometry.width, state.geometry.height, into);
    };
    xcb_window_t top = top_level_ancestor(connection, window).value_or(window);
    xcb_get_geometry_reply_t top_geometry = state.geometry;
    if (top != window) {
      auto read = reply_of(xcb_get_geometry_reply, connection, xcb_get_geometry(connection, top));
      if (!read) return on_screen();
      top_geometry = *read;
    }
    if (!composite_ || top_geometry.depth != display_.screen->root_depth) return on_screen();
    if (redirect_.hold(top)) return std::nullopt;
    // Refused when the window is not redirected.
    xcb_pixmap_t pixmap = xcb_generate_id(connection);
    if (!check_request(connection, xcb_composite_name_window_pixmap_checked(connection, top, pixmap))) {
      return on_screen();
    }
    // The pixmap starts at the top-level window's outer corner, border included.
    int border = top_geometry.border_width;
    auto grabbed = grab(pixmap, state.rect.left - top_geometry.x, state.rect.top - top_geometry.y, state.geometry.width,
                        state.geometry.height, top_geometry.width + 2 * border, top_geometry.height + 2 * border, into);
    xcb_free_pixmap(connection, pixmap);
    return grabbed;
  }

  // Blends the pointer's picture (premultiplied ARGB) over an 8-bit frame
  // whose top left corner is at (left, top) on the screen. The pointer is
  // drawn as the screen shows it: over a window, never under one.
  void draw_cursor(int left, int top, Surface& into) {
    if (into.format != PixelFormat::Bgra8Unorm) return;
    auto cursor =
        reply_of(xcb_xfixes_get_cursor_image_reply, display_.get(), xcb_xfixes_get_cursor_image(display_.get()));
    if (!cursor) return;
    const uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(cursor.get());
    int x0 = cursor->x - cursor->xhot - left;
    int y0 = cursor->y - cursor->yhot - top;
    for (int y = std::max(0, -y0); y < cursor->height && y0 + y < static_cast<int>(into.height); ++y) {
      uint8_t* row = into.row(static_cast<uint32_t>(y0 + y));
      for (int x = std::max(0, -x0); x < cursor->width && x0 + x < static_cast<int>(into.width); ++x) {
        uint32_t argb = pixels[y * cursor->width + x];
        uint32_t alpha = argb >> 24;
        uint8_t* pixel = row + (x0 + x) * 4;
        for (int channel = 0; channel < 3; ++channel) {
          uint32_t source = (argb >> (channel * 8)) & 0xff;
          pixel[channel] = static_cast<uint8_t>(source + pixel[channel] * (255 - alpha) / 255);
        }
      }
    }
  }

  nimbra::Status grab_screen(int x, int y, int width, int height, Surface& into) {
    return grab(display_.root(), x, y, width, height, display_.screen->width_in_pixels,
                display_.screen->height_in_pixels, into);
  }

  // Copies the area (x, y, width, height) of a drawable of the given size into
  // the surface's top left corner: cropped to the surface, the rest cleared.
  nimbra::Status grab(xcb_drawable_t drawable, int x, int y, int width, int height, int drawable_width,
                      int drawable_height, Surface& into) {
    int left = std::max(x, 0);
    int top = std::max(y, 0);
    int right = std::min({x + width, x + static_cast<int>(into.width), drawable_width});
    int bottom = std::min({y + height, y + static_cast<int>(into.height), drawable_height});
    bool covers = left == x && top == y && right - x == static_cast<int>(into.width) &&
                  bottom - y == static_cast<int>(into.height);
    if (!covers) std::fill(into.bytes.begin(), into.bytes.end(), 0);
    if (right <= left || bottom <= top) return {};

    xcb_connection_t* connection = display_.get();
    int image_width = right - left;
    int image_height = bottom - top;
    xcb_generic_error_t* error = nullptr;
    XcbReply<xcb_shm_get_image_reply_t> image(xcb_shm_get_image_reply(
        connection,
        xcb_shm_get_image(connection, drawable, static_cast<int16_t>(left), static_cast<int16_t>(top),
                          static_cast<uint16_t>(image_width), static_cast<uint16_t>(image_height), ~0u,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, segment_, 0),
        &error));
    XcbReply<xcb_generic_error_t> failure(error);
    if (failure) return nimbra::make_error(x_error_name(*failure));
    if (!image) return nimbra::make_error("lost the connection to the X display");

    // Rows of 32-bit pixels need no padding.
    int stride = image_width * 4;
    uint8_t* destination = into.row(static_cast<uint32_t>(top - y)) + (left - x) * 4;
    if (into.format == PixelFormat::Rgb10A2Unorm) {
      libyuv::ARGBToAB30(pixels_, stride, destination, into.pitch, image_width, image_height);
      return {};
    }
    libyuv::ARGBCopy(pixels_, stride, destination, into.pitch, image_width, image_height);
    // The X server leaves the fourth byte of a 24-bit screen undefined.
    opaque_row_.resize(image_width, 0xff);
    libyuv::ARGBCopyYToAlpha(opaque_row_.data(), 0, destination, into.pitch, image_width, image_height);
    return {};
  }

  XcbDisplay display_;
  // Given back as the connection closes with the source.
  OffscreenRedirect redirect_;
  CaptureTarget target_;
  bool show_cursor_;
  uint32_t dpi_;
  std::chrono::nanoseconds interval_;
  bool composite_ = false;
  xcb_atom_t wm_state_ = XCB_ATOM_NONE;
  xcb_shm_seg_t segment_ = 0;
  uint8_t* pixels_ = nullptr;
  std::vector<uint8_t> opaque_row_;
  std::chrono::steady_clock::time_point next_frame_at_;
  std::mutex mutex_;
  std::condition_variable woken_;
  bool closed_ = false;
};

class X11CaptureBackend : public CaptureBackend {
 public:
  X11CaptureBackend(XcbDisplay display, std::string display_name, std::chrono::nanoseconds interval)
      : display_(std::move(display)), display_name_(std::move(display_name)), interval_(interval) {
    xcb_connection_t* connection = display_.get();
    // Monitors came with version 1.5.
    if (has_extension(connection, &xcb_randr_id)) {
      reply_of(xcb_randr_query_version_reply, connection, xcb_randr_query_version(connection, 1, 5));
    }
    client_list_ = intern_atom(connection, "_NET_CLIENT_LIST");
    wm_state_ = intern_atom(connection, "WM_STATE");
    net_wm_name_ = intern_atom(connection, "_NET_WM_NAME");
    utf8_string_ = intern_atom(connection, "UTF8_STRING");
  }

  std::vector<DisplayArea> displays() override {
    std::lock_guard lock(mutex_);
    std::vector<DisplayArea> areas;
    auto monitors = read_monitors(display_.get(), display_.root());
    for (MonitorHandle i = 0; i < monitors.size(); ++i) areas.push_back({i, monitors[i].rect});
    return areas;
  }

  // The window manager's client list; without one, the root's children.
  std::vector<WindowHandle> top_level_windows() override {
    std::lock_guard lock(mutex_);
    xcb_connection_t* connection = display_.get();
    if (auto clients = property_values(connection, display_.root(), client_list_, XCB_ATOM_WINDOW)) {
      return {clients->begin(), clients->end()};
    }
    auto tree = reply_of(xcb_query_tree_reply, connection, xcb_query_tree(connection, display_.root()));
    if (!tree) return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return {children, children + xcb_query_tree_children_length(tree.get())};
  }

  bool is_window(WindowHandle window) override {
    std::lock_guard lock(mutex_);
    xcb_connection_t* connection = display_.get();
    return reply_of(xcb_get_window_attributes_reply, connection,
                    xcb_get_window_attributes(connection, static_cast<xcb_window_t>(window))) != nullptr;
  }

  bool is_window_visible(WindowHandle window) override {
    std::lock_guard lock(mutex_);
    auto state = read_window(display_.get(), display_.root(), static_cast<xcb_window_t>(window));
    if (!state || state->window_class != XCB_WINDOW_CLASS_INPUT_OUTPUT) return false;
    return state->map_state == XCB_MAP_STATE_VIEWABLE ||
           is_iconic(display_.get(), static_cast<xcb_window_t>(window), wm_state_);
  }

  std::optional<DisplayRect> window_rect(WindowHandle window) override {
    std::lock_guard lock(mutex_);
    auto state = read_window(display_.get(), display_.root(), static_cast<xcb_window_t>(window));
    if (!state) return std::nullopt;
    return state->rect;
  }

  // The window manager's UTF-8 name, else the ICCCM name. Titles of other
  // encodings are read as UTF-8 too, their stray bytes replaced.
  std::string window_title(WindowHandle window) override {
    std::lock_guard lock(mutex_);
    auto id = static_cast<xcb_window_t>(window);
    std::string title = property_bytes(display_.get(), id, net_wm_name_, utf8_string_);
    if (title.empty()) title = property_bytes(display_.get(), id, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY);
    return nimbra::lossy_utf8(title);
  }

  MonitorHandle monitor_for_window(WindowHandle window) override {
    std::lock_guard lock(mutex_);
    auto monitors = read_monitors(display_.get(), display_.root());
    auto state = read_window(display_.get(), display_.root(), static_cast<xcb_window_t>(window));
    if (monitors.empty() || !state) return 0;
    return nearest_monitor(monitors, state->rect);
  }

  nimbra::Expected<std::unique_ptr<FrameSource>> open(const CaptureTarget& target, bool show_cursor) override {
    std::lock_guard lock(mutex_);
    auto monitors = read_monitors(display_.get(), display_.root());
    MonitorHandle monitor = 0;
    if (auto* window = std::get_if<WindowTarget>(&target)) {
      auto state = read_window(display_.get(), display_.root(), static_cast<xcb_window_t>(window->window));
      if (!state) return nimbra::make_error("BadWindow (invalid Window parameter)");
      if (!monitors.empty()) monitor = nearest_monitor(monitors, state->rect);
    } else {
      monitor = std::get<DisplayTarget>(target).monitor;
      if (monitor >= monitors.size()) return nimbra::make_error("no such monitor");
    }
    auto connected = connect_xcb(display_name_);
    if (!connected) return nimbra::make_error(connected.error());
    if (!has_extension(connected->get(), &xcb_shm_id)) {
      return nimbra::make_error("the X server has no MIT-SHM extension");
    }
    if (show_cursor && !has_extension(connected->get(), &xcb_xfixes_id)) {
      return nimbra::make_error("the X server has no XFIXES extension to show the pointer");
    }
    uint32_t dpi = monitor < monitors.size() ? raw_dpi(monitors[monitor]) : 0;
    return std::unique_ptr<FrameSource>(
        std::make_unique<X11FrameSource>(std::move(connected.value()), target, show_cursor, dpi, interval_));
  }

 private:
  std::mutex mutex_;
  XcbDisplay display_;
  // Every capture opens a connection of its own to the same display.
  std::string display_name_;
  std::chrono::nanoseconds interval_;
  xcb_atom_t client_list_ = XCB_ATOM_NONE;
  xcb_atom_t wm_state_ = XCB_ATOM_NONE;
  xcb_atom_t net_wm_name_ = XCB_ATOM_NONE;
  xcb_atom_t utf8_string_ = XCB_ATOM_NONE;
};

}  // namespace

nimbra::Expected<std::unique_ptr<CaptureBackend>> make_x11_capture_backend(std::chrono::nanoseconds frame_interval) {
  const char* name = std::getenv("DISPLAY");
  std::string display_name = name != nullptr ? name : "";
  auto connected = connect_xcb(display_name);
  if (!connected) return nimbra::make_error(connected.error());
  return std::unique_ptr<CaptureBackend>(
      std::make_unique<X11CaptureBackend>(std::move(connected.value()), std::move(display_name), frame_interval));
}

}  // namespace corvane::screencap
