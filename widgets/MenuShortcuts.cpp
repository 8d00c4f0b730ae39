#include "widgets/MenuShortcuts.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

namespace {

bool HasShortcut(const QMenu* menu, const QKeySequence& pressed) {
  for (const QAction* action : menu->actions()) {
    if (action->shortcuts().contains(pressed)) return true;
    if (action->menu() != nullptr && HasShortcut(action->menu(), pressed)) return true;
  }
  return false;
}

}  // namespace

MenuShortcutAvailability::MenuShortcutAvailability(QWidget* target, QMenu* menu,
                                                   std::function<void()> availability)
    : QObject(target), menu_(menu), availability_(std::move(availability)) {
  target->installEventFilter(this);
}

bool MenuShortcutAvailability::eventFilter(QObject* watched, QEvent* event) {
  // Qt offers every key to the focused control (and up through its parents) as a shortcut
  // override before it looks the key up among the enabled shortcuts.
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    // The keypad's Insert and Delete are the same shortcuts as the main ones.
    const QKeySequence pressed(
        QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
    if (menu_ && HasShortcut(menu_, pressed)) availability_();
  }
  return QObject::eventFilter(watched, event);
}
