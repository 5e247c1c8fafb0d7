// Menus of a form or control surface: menu-bar entries, their items and sub-menus, separators
// (caption "-"), and pop-up menus. A top menu that is invisible shows only as a pop-up.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace plat {

class Container;
template <class T>
class ControlArray;

class Menu {
 public:
  // A top menu of a form (shown in its menu bar while visible) or of a control surface.
  Menu(Container& owner, std::string name, std::string caption);
  // An entry of a menu.
  Menu(Menu& parent, std::string name, std::string caption);
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;
  ~Menu();

  const std::string& Name() const { return name_; }
  int16_t Index() const { return index_; }
  Menu* ParentMenu() const { return parent_; }
  Container* Owner() const { return LiveOwner(); }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  bool IsSeparator() const { return caption_ == "-"; }

  // The entries, in menu order.
  const std::vector<Menu*>& Items() const { return items_; }
  // An entry at any depth by name and array index (-1: not in an array); null if none.
  Menu* Find(const std::string& name, int16_t index = -1);

  // Runs when the entry is picked (or, for a menu with entries, when it opens).
  std::function<void()> Click;

  QAction* Action() const { return action_.data(); }
  // The Qt menu of the entries (made with the first entry).
  QMenu* SubMenu();

 private:
  template <class T>
  friend class ControlArray;
  Menu(Menu& parent, std::string name, std::string caption, const Menu* after);
  void InitAction();
  void InsertItem(Menu* item, const Menu* after);
  void RemoveItem(Menu* item);
  void CopyFrom(const Menu& other);

  // The owner, while its window lives (a menu must not reach a form that has gone).
  Container* LiveOwner() const { return owner_window_ ? owner_ : nullptr; }

  Container* owner_ = nullptr;
  QPointer<QWidget> owner_window_;
  Menu* parent_ = nullptr;
  std::string name_;
  int16_t index_ = -1;
  std::string caption_;
  bool visible_ = true;
  bool enabled_ = true;
  bool checked_ = false;
  std::vector<Menu*> items_;
  QPointer<QAction> action_;
  QPointer<QMenu> menu_;
};

}  // namespace plat
