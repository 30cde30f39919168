#include <libyuv/convert_from_argb.h>
#include <libyuv/planar_functions.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "screencap/capture_backend.h"

namespace corvane::screencap {
// Named before Xlib defines Status as a macro.
using PrepareResult = nimbra::Status;
}  // namespace corvane::screencap

// Xlib's macros (None, Status, Bool) must come after every C++ header.
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>
// clang-format on

namespace corvane::screencap {
namespace {

// Windows vanish between two requests, and a window that is not redirected
// has no pixmap; neither may end the program as Xlib's default handler would.
// The code of the last error on this thread tells the caller what failed.
thread_local int last_error = 0;
int record_error(::Display*, XErrorEvent* event) {
  last_error = event->error_code;
  return 0;
}

// Runs requests that have no reply and reports whether the server took them
// without an error. Requests with a reply tell their failure by their result.
template <class Request>
bool without_error(::Display* display, Request request) {
  last_error = 0;
  request();
  XSync(display, False);
  return last_error == 0;
}

struct DisplayCloser {
  void operator()(::Display* display) const { XCloseDisplay(display); }
};
using Connection = std::unique_ptr<::Display, DisplayCloser>;

struct Monitor {
  DisplayRect rect;
  int width_mm = 0;
  int height_mm = 0;
};

std::vector<Monitor> read_monitors(::Display* display) {
  std::vector<Monitor> monitors;
  int count = 0;
  XRRMonitorInfo* info = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
  for (int i = 0; i < count; ++i) {
    monitors.push_back({{info[i].x, info[i].y, info[i].x + info[i].width, info[i].y + info[i].height},
                        info[i].mwidth,
                        info[i].mheight});
  }
  if (info) XRRFreeMonitors(info);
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

// The window's inside in root coordinates; its attributes too when asked.
std::optional<DisplayRect> read_window_rect(::Display* display, ::Window window,
                                            XWindowAttributes* attributes_out = nullptr) {
  XWindowAttributes attributes;
  int x = 0;
  int y = 0;
  ::Window child;
  if (!XGetWindowAttributes(display, window, &attributes) ||
      !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child)) {
    return std::nullopt;
  }
  if (attributes_out) *attributes_out = attributes;
  return DisplayRect{x, y, x + attributes.width, y + attributes.height};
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

// Nothing when the root has no such property.
std::optional<std::vector<::Window>> window_list_property(::Display* display, ::Window root, Atom property) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::optional<std::vector<::Window>> windows;
  if (XGetWindowProperty(display, root, property, 0, 1 << 16, False, XA_WINDOW, &type, &format, &count, &after,
                         &data) == Success &&
      data) {
    if (type == XA_WINDOW && format == 32) {
      auto* ids = reinterpret_cast<unsigned long*>(data);
      windows.emplace(ids, ids + count);
    }
    XFree(data);
  }
  return windows;
}

bool is_iconic(::Display* display, ::Window window) {
  Atom wm_state = XInternAtom(display, "WM_STATE", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  bool iconic = false;
  if (XGetWindowProperty(display, window, wm_state, 0, 2, False, wm_state, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    iconic = format == 32 && count > 0 && reinterpret_cast<unsigned long*>(data)[0] == IconicState;
    XFree(data);
  }
  return iconic;
}

// The ancestor of the window that is a child of the root: the window itself
// without a window manager, its frame with one. A compositor redirects these.
::Window top_level_ancestor(::Display* display, ::Window window) {
  ::Window root = DefaultRootWindow(display);
  for (;;) {
    ::Window parent = 0;
    ::Window found_root = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &found_root, &parent, &children, &count)) return window;
    if (children) XFree(children);
    if (parent == root || parent == 0) return window;
    window = parent;
  }
}

// One capture on a connection of its own, used only by the stream's thread
// apart from close().
class X11FrameSource : public FrameSource {
 public:
  X11FrameSource(Connection connection, CaptureTarget target, bool show_cursor, uint32_t dpi,
                 std::chrono::nanoseconds interval)
      : display_(std::move(connection)), target_(target), show_cursor_(show_cursor), dpi_(dpi), interval_(interval) {
    if (auto* window = std::get_if<WindowTarget>(&target_)) {
      XSelectInput(display_.get(), window->window, StructureNotifyMask);
    }
  }

  ~X11FrameSource() override {
    if (image_) {
      XShmDetach(display_.get(), &shm_);
      image_->data = nullptr;
      XDestroyImage(image_);
      shmdt(shm_.shmaddr);
    }
  }

  PrepareResult prepare(PixelFormat format, uint32_t width, uint32_t height) override {
    if (format == PixelFormat::Rgba16Float) return nimbra::make_error("the X server has no half-float pictures");
    ::Display* display = display_.get();
    int screen = DefaultScreen(display);
    image_ = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap, nullptr,
                             &shm_, width, height);
    if (!image_ || image_->bits_per_pixel != 32) return nimbra::make_error("the X screen is not 32 bits per pixel");
    shm_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * height, IPC_CREAT | 0600);
    if (shm_.shmid < 0) return nimbra::make_error("no shared memory for the frame");
    shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    shm_.readOnly = False;
    bool attached =
        shm_.shmaddr != reinterpret_cast<char*>(-1) && without_error(display, [&] { XShmAttach(display, &shm_); });
    // Marked for removal at once, so that the segment goes with the process.
    shmctl(shm_.shmid, IPC_RMID, nullptr);
    if (!attached) {
      image_->data = nullptr;
      XDestroyImage(image_);
      image_ = nullptr;
      return nimbra::make_error("the X server cannot share memory with us");
    }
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
      if (auto* window = std::get_if<WindowTarget>(&target_)) {
        XWindowAttributes attributes;
        auto origin = read_window_rect(display_.get(), window->window, &attributes);
        if (!origin) return TargetClosed{};
        // A minimised or hidden window shows nothing to capture.
        if (attributes.map_state != IsViewable) continue;
        if (!grab_window(window->window, attributes, *origin, into)) return FrameFailed{"XShmGetImage failed"};
        if (show_cursor_) draw_cursor(origin->left, origin->top, into);
      } else {
        const DisplayRect& rect = std::get<DisplayTarget>(target_).rect;
        if (!grab_screen(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, into)) {
          return FrameFailed{"XShmGetImage failed"};
        }
        if (show_cursor_) draw_cursor(rect.left, rect.top, into);
      }
      return FrameCaptured{dpi_};
    }
  }

  void close() override {
    std::lock_guard lock(mutex_);
    closed_ = true;
    woken_.notify_all();
  }

 private:
  bool target_closed() {
    const auto* window = std::get_if<WindowTarget>(&target_);
    while (XPending(display_.get())) {
      XEvent event;
      XNextEvent(display_.get(), &event);
      if (window && event.type == DestroyNotify && event.xdestroywindow.window == window->window) return true;
    }
    return false;
  }

  // Through the window's own pixmap when a compositor redirects it (the
  // picture is whole even under other windows), else its area of the screen.
  bool grab_window(::Window window, const XWindowAttributes& attributes, const DisplayRect& on_screen, Surface& into) {
    ::Display* display = display_.get();
    ::Window top = top_level_ancestor(display, window);
    XWindowAttributes top_attributes = attributes;
    bool top_known = top == window || XGetWindowAttributes(display, top, &top_attributes);
    Pixmap pixmap = 0;
    bool named = top_known && top_attributes.depth == image_->depth &&
                 without_error(display, [&] { pixmap = XCompositeNameWindowPixmap(display, top); });
    if (!named) return grab_screen(on_screen.left, on_screen.top, attributes.width, attributes.height, into);
    // The pixmap starts at the top-level window's outer corner, border included.
    int border = top_attributes.border_width;
    bool grabbed = grab(pixmap, on_screen.left - top_attributes.x, on_screen.top - top_attributes.y, attributes.width,
                        attributes.height, top_attributes.width + 2 * border, top_attributes.height + 2 * border, into);
    XFreePixmap(display, pixmap);
    return grabbed;
  }

  // Blends the pointer's picture (premultiplied ARGB) over an 8-bit frame
  // whose top left corner is at (left, top) on the screen. The pointer is
  // drawn as the screen shows it: over a window, never under one.
  void draw_cursor(int left, int top, Surface& into) {
    if (into.format != PixelFormat::Bgra8Unorm) return;
    XFixesCursorImage* cursor = XFixesGetCursorImage(display_.get());
    if (!cursor) return;
    int x0 = cursor->x - cursor->xhot - left;
    int y0 = cursor->y - cursor->yhot - top;
    for (int y = std::max(0, -y0); y < cursor->height && y0 + y < static_cast<int>(into.height); ++y) {
      uint8_t* row = into.row(static_cast<uint32_t>(y0 + y));
      for (int x = std::max(0, -x0); x < cursor->width && x0 + x < static_cast<int>(into.width); ++x) {
        auto argb = static_cast<uint32_t>(cursor->pixels[y * cursor->width + x]);
        uint32_t alpha = argb >> 24;
        uint8_t* pixel = row + (x0 + x) * 4;
        for (int channel = 0; channel < 3; ++channel) {
          uint32_t source = (argb >> (channel * 8)) & 0xff;
          pixel[channel] = static_cast<uint8_t>(source + pixel[channel] * (255 - alpha) / 255);
        }
      }
    }
    XFree(cursor);
  }

  bool grab_screen(int x, int y, int width, int height, Surface& into) {
    ::Display* display = display_.get();
    int screen = DefaultScreen(display);
    return grab(DefaultRootWindow(display), x, y, width, height, DisplayWidth(display, screen),
                DisplayHeight(display, screen), into);
  }

  // Copies the area (x, y, width, height) of a drawable of the given size into
  // the surface's top left corner: cropped to the surface, the rest cleared.
  bool grab(Drawable drawable, int x, int y, int width, int height, int drawable_width, int drawable_height,
            Surface& into) {
    int left = std::max(x, 0);
    int top = std::max(y, 0);
    int right = std::min({x + width, x + static_cast<int>(into.width), drawable_width});
    int bottom = std::min({y + height, y + static_cast<int>(into.height), drawable_height});
    bool covers = left == x && top == y && right - x == static_cast<int>(into.width) &&
                  bottom - y == static_cast<int>(into.height);
    if (!covers) std::fill(into.bytes.begin(), into.bytes.end(), 0);
    if (right <= left || bottom <= top) return true;

    image_->width = right - left;
    image_->height = bottom - top;
    image_->bytes_per_line = image_->width * 4;
    if (!XShmGetImage(display_.get(), drawable, image_, left, top, AllPlanes)) return false;

    const auto* pixels = reinterpret_cast<const uint8_t*>(image_->data);
    uint8_t* destination = into.row(static_cast<uint32_t>(top - y)) + (left - x) * 4;
    if (into.format == PixelFormat::Rgb10A2Unorm) {
      libyuv::ARGBToAB30(pixels, image_->bytes_per_line, destination, into.pitch, image_->width, image_->height);
      return true;
    }
    libyuv::ARGBCopy(pixels, image_->bytes_per_line, destination, into.pitch, image_->width, image_->height);
    // The X server leaves the fourth byte of a 24-bit screen undefined.
    opaque_row_.resize(image_->width, 0xff);
    libyuv::ARGBCopyYToAlpha(opaque_row_.data(), 0, destination, into.pitch, image_->width, image_->height);
    return true;
  }

  Connection display_;
  CaptureTarget target_;
  bool show_cursor_;
  uint32_t dpi_;
  std::chrono::nanoseconds interval_;
  XShmSegmentInfo shm_{};
  XImage* image_ = nullptr;
  std::vector<uint8_t> opaque_row_;
  std::chrono::steady_clock::time_point next_frame_at_;
  std::mutex mutex_;
  std::condition_variable woken_;
  bool closed_ = false;
};

class X11CaptureBackend : public CaptureBackend {
 public:
  X11CaptureBackend(Connection connection, std::chrono::nanoseconds interval)
      : display_(std::move(connection)), interval_(interval) {}

  std::vector<DisplayArea> displays() override {
    std::lock_guard lock(mutex_);
    std::vector<DisplayArea> areas;
    auto monitors = read_monitors(display_.get());
    for (MonitorHandle i = 0; i < monitors.size(); ++i) areas.push_back({i, monitors[i].rect});
    return areas;
  }

  // The window manager's client list; without one, the root's children.
  std::vector<WindowHandle> top_level_windows() override {
    std::lock_guard lock(mutex_);
    ::Display* display = display_.get();
    ::Window root = DefaultRootWindow(display);
    auto clients = window_list_property(display, root, XInternAtom(display, "_NET_CLIENT_LIST", False));
    if (clients) return {clients->begin(), clients->end()};
    std::vector<::Window> windows;
    {
      ::Window found_root = 0;
      ::Window parent = 0;
      ::Window* children = nullptr;
      unsigned int count = 0;
      if (XQueryTree(display, root, &found_root, &parent, &children, &count) && children) {
        windows.assign(children, children + count);
        XFree(children);
      }
    }
    return {windows.begin(), windows.end()};
  }

  bool is_window(WindowHandle window) override {
    std::lock_guard lock(mutex_);
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_.get(), window, &attributes) != 0;
  }

  bool is_window_visible(WindowHandle window) override {
    std::lock_guard lock(mutex_);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_.get(), window, &attributes)) return false;
    if (attributes.c_class != InputOutput) return false;
    return attributes.map_state == IsViewable || is_iconic(display_.get(), window);
  }

  std::optional<DisplayRect> window_rect(WindowHandle window) override {
    std::lock_guard lock(mutex_);
    return read_window_rect(display_.get(), window);
  }

  MonitorHandle monitor_for_window(WindowHandle window) override {
    std::lock_guard lock(mutex_);
    auto monitors = read_monitors(display_.get());
    auto rect = read_window_rect(display_.get(), window);
    if (monitors.empty() || !rect) return 0;
    return nearest_monitor(monitors, *rect);
  }

  nimbra::Expected<std::unique_ptr<FrameSource>> open(const CaptureTarget& target, bool show_cursor) override {
    std::lock_guard lock(mutex_);
    auto monitors = read_monitors(display_.get());
    MonitorHandle monitor = 0;
    if (auto* window = std::get_if<WindowTarget>(&target)) {
      auto rect = read_window_rect(display_.get(), window->window);
      if (!rect) return nimbra::make_error("BadWindow (invalid Window parameter)");
      if (!monitors.empty()) monitor = nearest_monitor(monitors, *rect);
    } else {
      monitor = std::get<DisplayTarget>(target).monitor;
      if (monitor >= monitors.size()) return nimbra::make_error("no such monitor");
    }
    Connection connection(XOpenDisplay(DisplayString(display_.get())));
    if (!connection) return nimbra::make_error("cannot open the X display");
    if (!XShmQueryExtension(connection.get())) return nimbra::make_error("the X server has no MIT-SHM extension");
    int event_base = 0;
    int error_base = 0;
    if (show_cursor && !XFixesQueryExtension(connection.get(), &event_base, &error_base)) {
      return nimbra::make_error("the X server has no XFIXES extension to show the pointer");
    }
    uint32_t dpi = monitor < monitors.size() ? raw_dpi(monitors[monitor]) : 0;
    return std::unique_ptr<FrameSource>(
        std::make_unique<X11FrameSource>(std::move(connection), target, show_cursor, dpi, interval_));
  }

 private:
  std::mutex mutex_;
  Connection display_;
  std::chrono::nanoseconds interval_;
};

}  // namespace

nimbra::Expected<std::unique_ptr<CaptureBackend>> make_x11_capture_backend(std::chrono::nanoseconds frame_interval) {
  static std::once_flag handler_installed;
  std::call_once(handler_installed, [] { XSetErrorHandler(record_error); });
  Connection connection(XOpenDisplay(nullptr));
  if (!connection) return nimbra::make_error("cannot open the X display");
  return std::unique_ptr<CaptureBackend>(std::make_unique<X11CaptureBackend>(std::move(connection), frame_interval));
}

}  // namespace corvane::screencap
