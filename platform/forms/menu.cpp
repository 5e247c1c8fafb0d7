/*
 * Keeps a tree of menu entries in step with the Qt objects that show it. Each entry has an action;
 * one that gets entries of its own also gets a QMenu, hung on that action. Top menus of a form sit
 * in its menu bar, which is updated when they are made, shown, hidden or destroyed. Picking an
 * entry and opening a menu both end in Click. Entries are linked by plain pointers and are not
 * owned by their parent.
 */
#include "platform/forms/menu.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

#include "platform/forms/form.h"

namespace plat {

Menu::Menu(Container& owner, std::string name, std::string caption)
    : owner_(&owner),
      owner_window_(owner.Widget()),
      name_(std::move(name)),
      caption_(std::move(caption)) {
  InitAction();
  if (auto* form = dynamic_cast<Form*>(owner_)) {
    if (QMenuBar* bar = form->MenuBar()) bar->addAction(action_);
    form->UpdateMenuBar();
  }
}

Menu::Menu(Menu& parent, std::string name, std::string caption)
    : Menu(parent, std::move(name), std::move(caption), nullptr) {}

// The action must exist before InsertItem, which places it in the parent's QMenu. A null `after`
// appends.
Menu::Menu(Menu& parent, std::string name, std::string caption, const Menu* after)
    : owner_(parent.owner_),
      owner_window_(parent.owner_window_),
      parent_(&parent),
      name_(std::move(name)),
      caption_(std::move(caption)) {
  InitAction();
  parent_->InsertItem(this, after);
}

Menu::~Menu() {
  // Surviving entries are cut loose, so their own destructors do not reach back into this one.
  for (Menu* item : items_) item->parent_ = nullptr;
  // Comes before the deletes, since RemoveItem still needs this entry's action.
  if (parent_) parent_->RemoveItem(this);
  delete menu_.data();
  delete action_.data();
  if (!parent_)
    if (auto* form = dynamic_cast<Form*>(LiveOwner())) form->UpdateMenuBar();
}

// The text an entry shows: none for a separator, which is a line only.
static QString ShownText(const Menu& menu) {
  return menu.IsSeparator() ? QString() : ToQString(menu.Caption());
}

void Menu::InitAction() {
  action_ = new QAction(ShownText(*this));
  action_->setSeparator(IsSeparator());
  // Click is looked up at each trigger, so it may be set or replaced later. With the action as
  // context, the connection ends with it.
  QObject::connect(action_, &QAction::triggered, action_, [this] {
    if (Click) Click();
  });
}

QMenu* Menu::SubMenu() {
  if (!menu_) {
    menu_ = new QMenu();
    menu_->setTitle(ToQString(caption_));
    QObject::connect(menu_, &QMenu::aboutToShow, menu_, [this] {
      if (Click) Click();
    });
    if (action_) action_->setMenu(menu_);
  }
  return menu_;
}

void Menu::InsertItem(Menu* item, const Menu* after) {
  QMenu* m = SubMenu();
  auto pos = items_.end();
  if (after) {
    auto it = std::find(items_.begin(), items_.end(), after);
    if (it != items_.end()) pos = it + 1;
  }
  // Worked out before the insert, which invalidates pos. With A, B, C and `after` A, it is B's
  // action, giving A, new, B, C; null appends.
  QAction* before = pos == items_.end() ? nullptr : (*pos)->Action();
  items_.insert(pos, item);
  m->insertAction(before, item->Action());
}

void Menu::RemoveItem(Menu* item) {
  items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
  // Either Qt object may already be gone; the QPointers then read null.
  if (menu_ && item->Action()) menu_->removeAction(item->Action());
}

void Menu::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (action_) {
    action_->setText(ShownText(*this));
    action_->setSeparator(IsSeparator());
  }
  if (menu_) menu_->setTitle(ToQString(caption));
}

void Menu::SetVisible(bool visible) {
  visible_ = visible;
  if (action_) action_->setVisible(visible);
  if (!parent_)
    if (auto* form = dynamic_cast<Form*>(LiveOwner())) form->UpdateMenuBar();
}

void Menu::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (action_) action_->setEnabled(enabled);
}

void Menu::SetChecked(bool checked) {
  checked_ = checked;
  if (action_) {
    // An entry becomes checkable when first checked and stays so once unchecked.
    action_->setCheckable(checked || action_->isCheckable());
    action_->setChecked(checked);
  }
}

// Searches depth first, each entry before its own entries; the first match wins, and this menu
// itself is not tested.
Menu* Menu::Find(const std::string& name, int16_t index) {
  for (Menu* m : items_) {
    if (m->name_ == name && m->index_ == index) return m;
    if (Menu* inner = m->Find(name, index)) return inner;
  }
  return nullptr;
}

// Goes through the setters so that the action follows. Name, index, visibility and entries are not
// copied.
void Menu::CopyFrom(const Menu& other) {
  SetCaption(other.caption_);
  SetEnabled(other.enabled_);
  SetChecked(other.checked_);
  Click = other.Click;
}

void Container::PopupMenu(Menu& menu) {
  if (FormScript* script = InstalledFormScript()) {
    // Triggering the action runs Click by the same path as a user's pick.
    if (Menu* picked = script->PopupMenu(menu))
      if (picked->Action()) picked->Action()->trigger();
    return;
  }
  // Tested first because SubMenu would make a QMenu for a menu without entries.
  if (menu.Items().empty()) return;
  menu.SubMenu()->exec(QCursor::pos());
}

}  // namespace plat
