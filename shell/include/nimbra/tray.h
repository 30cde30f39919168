#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nimbra/context.h"
#include "nimbra/result.h"

namespace nimbra {

class HostApp;

// One line of a tray icon's menu: an item the member can pick, or a
// separator (no id).
struct TrayMenuEntry {
  std::string id;
  std::string text;

  static TrayMenuEntry item(std::string id, std::string text) { return {std::move(id), std::move(text)}; }
  static TrayMenuEntry separator() { return {}; }
  bool is_separator() const { return id.empty(); }
};

// How the member used the icon itself. A click is the primary button's,
// reported once it is released; the menu opens by itself.
enum class TrayIconEvent { Click, DoubleClick, MiddleClick, ContextMenu };

struct TrayOptions {
  std::string id;
  std::string tooltip;
  std::optional<Icon> icon;
  std::vector<TrayMenuEntry> menu;
  // Both run on the main thread. They are handed the application rather
  // than holding it, since the application holds the tray.
  std::function<void(HostApp&, TrayIconEvent)> on_icon_event;
  std::function<void(HostApp&, const std::string& item_id)> on_menu_event;
};

// What a backend implements for one tray icon; called on the main thread.
class NativeTray {
 public:
  virtual ~NativeTray() = default;
  virtual Status set_tooltip(const std::string& text) = 0;
  virtual Status set_item_text(const std::string& item_id, const std::string& text) = 0;
  // Whether the icon sits in a tray right now: false while the desktop has
  // no tray to show it in.
  virtual bool in_tray() const = 0;
};

// One item of a tray icon's menu, to retitle it later.
class TrayMenuItem {
 public:
  TrayMenuItem(std::string id, std::shared_ptr<NativeTray> tray) : id_(std::move(id)), tray_(std::move(tray)) {}
  const std::string& id() const { return id_; }
  Status set_text(const std::string& text) { return tray_->set_item_text(id_, text); }

 private:
  std::string id_;
  std::shared_ptr<NativeTray> tray_;
};

// A tray icon the application built; it lives until the application ends.
class TrayIcon {
 public:
  TrayIcon(std::string id, std::vector<TrayMenuEntry> menu, std::shared_ptr<NativeTray> native)
      : id_(std::move(id)), menu_(std::move(menu)), native_(std::move(native)) {}
  const std::string& id() const { return id_; }
  Status set_tooltip(const std::string& text) { return native_->set_tooltip(text); }
  bool in_tray() const { return native_->in_tray(); }
  // The menu item of that id; none for an id the menu does not hold.
  std::optional<TrayMenuItem> menu_item(const std::string& item_id) const;

 private:
  std::string id_;
  std::vector<TrayMenuEntry> menu_;
  std::shared_ptr<NativeTray> native_;
};

}  // namespace nimbra
