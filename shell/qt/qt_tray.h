#pragma once

#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <memory>

#include "nimbra/tray.h"

class QIcon;

namespace nimbra {

class AppCore;

// A tray icon over QSystemTrayIcon with a QMenu. Qt docks it as a
// StatusNotifierItem where the desktop runs a host for those, else in an
// XEmbed tray; an icon shown before any tray exists docks once one appears.
// The backend deletes the icon and its menu before the Qt application ends.
class QtTray : public NativeTray {
 public:
  QtTray(const TrayOptions& options, const QIcon& icon, std::weak_ptr<AppCore> core);

  Status set_tooltip(const std::string& text) override;
  Status set_item_text(const std::string& item_id, const std::string& text) override;
  bool in_tray() const override;

  QSystemTrayIcon* icon() const { return icon_; }
  QMenu* menu() const { return menu_; }

 private:
  QPointer<QSystemTrayIcon> icon_;
  QPointer<QMenu> menu_;
};

}  // namespace nimbra
