#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QMenu;
class QWidget;

// A menu that decides which entries are available as it opens would leave its shortcuts with
// whatever it decided the last time it was open. This watcher runs the menu's availability
// handler when a key that is one of the menu's shortcuts (its submenus' included) is pressed in
// target or a child of target, before Qt decides whether that shortcut is enabled. Keys that are
// no shortcut of the menu leave the handler alone. Owned by target.
class MenuShortcutAvailability : public QObject {
 public:
  MenuShortcutAvailability(QWidget* target, QMenu* menu, std::function<void()> availability);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QMenu> menu_;
  std::function<void()> availability_;
};
