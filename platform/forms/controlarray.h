// A VB control array: elements share a name and are told apart by Index. Designed elements are
// made with Add; Load(i) makes a new element as a copy of the lowest element (element 0 in
// practice): same container, properties, font attributes and event handlers, hidden.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/forms/control.h"
#include "platform/forms/menu.h"

namespace plat {

template <class T>
class ControlArray {
 public:
  using Owner = std::conditional_t<std::is_same_v<T, Menu>, Menu, Container>;

  ControlArray(Owner& owner, std::string name) : owner_(&owner), name_(std::move(name)) {}
  ControlArray(const ControlArray&) = delete;
  ControlArray& operator=(const ControlArray&) = delete;
  ~ControlArray() {
    // Later elements first, so that menus and widgets go in reverse order of creation.
    while (!elements_.empty()) elements_.erase(std::prev(elements_.end()));
  }

  const std::string& Name() const { return name_; }

  // Makes a designed element (Error 360 when the index is taken).
  T& Add(int16_t index) {
    CheckFree(index);
    std::unique_ptr<T> element;
    if constexpr (std::is_same_v<T, Menu>)
      element = std::make_unique<T>(*owner_, name_, "");
    else
      element = std::make_unique<T>(*owner_, name_);
    return Put(index, std::move(element));
  }

  // Makes element `index` as a hidden copy of the lowest element (Error 340 when there is none,
  // Error 360 when the index is taken). The Wire hook then runs for it.
  T& Load(int16_t index) {
    CheckFree(index);
    if (elements_.empty()) throw Error(340, "Control array element '0' doesn't exist");
    T& proto = *elements_.begin()->second;
    std::unique_ptr<T> element = MakeCopy(proto);
    T& e = Put(index, std::move(element));
    e.SetVisible(false);
    if (wire_) wire_(e, index);
    return e;
  }

  // Removes a loaded element (Error 340 when there is none).
  void Unload(int16_t index) {
    auto it = elements_.find(index);
    if (it == elements_.end()) throw Missing(index);
    elements_.erase(it);
  }

  bool Exists(int16_t index) const { return elements_.count(index) != 0; }
  T& operator[](int16_t index) const { return at(index); }
  T& operator()(int16_t index) const { return at(index); }
  T& at(int16_t index) const {
    auto it = elements_.find(index);
    if (it == elements_.end()) throw Missing(index);
    return *it->second;
  }

  int32_t Count() const { return static_cast<int32_t>(elements_.size()); }

  // Wires an element's events with its index: runs now for every element and later for every
  // element that Load makes.
  void Wire(std::function<void(T& element, int16_t index)> wire) {
    wire_ = std::move(wire);
    for (auto& [i, e] : elements_) wire_(*e, i);
  }

  // Elements in index order.
  auto begin() const { return elements_.begin(); }
  auto end() const { return elements_.end(); }

 private:
  static Error Missing(int16_t index) {
    return Error(340, "Control array element '" + std::to_string(index) + "' doesn't exist");
  }

  void CheckFree(int16_t index) const {
    if (index < 0)
      throw Error(340, "Control array element '" + std::to_string(index) + "' doesn't exist");
    if (elements_.count(index)) throw Error(360, "Object already loaded");
  }

  std::unique_ptr<T> MakeCopy(T& proto) {
    if constexpr (std::is_same_v<T, Menu>) {
      const Menu* after = elements_.rbegin()->second.get();
      std::unique_ptr<Menu> m(new Menu(*proto.ParentMenu(), name_, proto.Caption(), after));
      m->CopyFrom(proto);
      return m;
    } else {
      auto element = std::make_unique<T>(*proto.Parent(), name_);
      static_cast<Control&>(*element).CopyFrom(proto);
      return element;
    }
  }

  T& Put(int16_t index, std::unique_ptr<T> element) {
    element->index_ = index;
    T& e = *element;
    elements_.emplace(index, std::move(element));
    return e;
  }

  Owner* owner_;
  std::string name_;
  std::map<int16_t, std::unique_ptr<T>> elements_;
  std::function<void(T&, int16_t)> wire_;
};

}  // namespace plat
