// Options > "Body parts": which submodel each body part of a script's model shows.
#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "app/Unit1.h"

namespace {

// A script's name as a menu shows it: an "&" is a letter, not a shortcut mark.
QString MenuText(const std::string& text) {
  return QString::fromLocal8Bit(text).replace("&", "&&");
}

}  // namespace

void TForm1::FillBodyPartsMenu() {
  qDeleteAll(BodyPartMenus);
  BodyPartMenus.clear();
  Bodyparts1->clear();
  const std::vector<BodyPartShown>& parts = Window.BodyParts;
  for (int part = 0; Window.Script && part < static_cast<int>(parts.size()); ++part) {
    const BodyPartShown& shown = parts[part];
    if (shown.Submodels.size() < 2) continue;
    auto* menu = new QMenu(MenuText(shown.Name), Bodyparts1);
    menu->menuAction()->setData(part);
    Bodyparts1->addMenu(menu);
    BodyPartMenus.append(menu);
    auto* group = new QActionGroup(menu);
    for (int choice = 0; choice < static_cast<int>(shown.Submodels.size()); ++choice) {
      QAction* item =
          menu->addAction(MenuText(SubmodelText(*Window.Script, shown.Submodels[choice])));
      item->setData(choice);
      item->setCheckable(true);
      group->addAction(item);
      Connect(item, &QAction::triggered, [this, part, choice] { Bodyparts1Click(part, choice); });
    }
  }
  Bodyparts1->setEnabled(!BodyPartMenus.isEmpty());
  CheckShownSubmodels();
}

void TForm1::CheckShownSubmodels() {
  for (QMenu* menu : BodyPartMenus) {
    const int part = menu->menuAction()->data().toInt();
    if (part < 0 || part >= static_cast<int>(Window.BodyParts.size())) continue;
    for (QAction* item : menu->actions())
      item->setChecked(item->data().toInt() == Window.BodyParts[part].Chosen);
  }
}

void TForm1::Bodyparts1Click(int part, int choice) {
  if (Window.Script && part >= 0 && part < static_cast<int>(Window.BodyParts.size()) &&
      Window.BodyParts[part].Chosen != choice) {
    Guarded([&] { ChooseSubmodel(Actor1, *Window.Script, Window.BodyParts, part, choice); });
    ++GLScene1.ActorGeneration;
    // A playing preview shows the new submodel in its own pose.
    ShownActor().NotifyChanged();
    ShowMissingImages();
  }
  // A refused submodel leaves the item of the one still shown checked.
  CheckShownSubmodels();
}
