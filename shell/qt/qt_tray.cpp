#include "qt_tray.h"

#include <QAction>
#include <QIcon>

#include "nimbra/app.h"

namespace nimbra {

namespace {

TrayIconEvent icon_event_of(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::Trigger:
      return TrayIconEvent::Click;
    case QSystemTrayIcon::DoubleClick:
      return TrayIconEvent::DoubleClick;
    case QSystemTrayIcon::MiddleClick:
      return TrayIconEvent::MiddleClick;
    default:
      return TrayIconEvent::ContextMenu;
  }
}

}  // namespace

QtTray::QtTray(const TrayOptions& options, const QIcon& icon, std::weak_ptr<AppCore> core)
    : icon_(new QSystemTrayIcon(icon)), menu_(new QMenu()) {
  for (const TrayMenuEntry& entry : options.menu) {
    if (entry.is_separator()) {
      menu_->addSeparator();
      continue;
    }
    QAction* action = menu_->addAction(QString::fromStdString(entry.text));
    action->setObjectName(QString::fromStdString(entry.id));
    QObject::connect(action, &QAction::triggered, [on_menu = options.on_menu_event, id = entry.id, core] {
      auto alive = core.lock();
      if (!alive || !on_menu) return;
      HostApp app(alive);
      on_menu(app, id);
    });
  }
  icon_->setContextMenu(menu_);
  icon_->setToolTip(QString::fromStdString(options.tooltip));
  QObject::connect(icon_, &QSystemTrayIcon::activated,
                   [on_icon = options.on_icon_event, core](QSystemTrayIcon::ActivationReason reason) {
                     auto alive = core.lock();
                     if (!alive || !on_icon) return;
                     HostApp app(alive);
                     on_icon(app, icon_event_of(reason));
                   });
  icon_->show();
}

Status QtTray::set_tooltip(const std::string& text) {
  if (!icon_) return make_error("tray icon is gone");
  icon_->setToolTip(QString::fromStdString(text));
  return Status::success();
}

Status QtTray::set_item_text(const std::string& item_id, const std::string& text) {
  if (!menu_) return make_error("tray menu is gone");
  for (QAction* action : menu_->actions()) {
    if (action->objectName().toStdString() == item_id) {
      action->setText(QString::fromStdString(text));
      return Status::success();
    }
  }
  return make_error("no menu item " + item_id);
}

bool QtTray::in_tray() const { return icon_ && icon_->isVisible() && QSystemTrayIcon::isSystemTrayAvailable(); }

}  // namespace nimbra
