// What the combo box and its dropped list share: the box's state and the steps each side asks
// of the other (the box drops and closes the list; the list picks and chooses for the box).
#pragma once

#include <cstddef>
#include <string>

#include "platform/controls/control_base.h"
#include "platform/controls/list_model.h"

namespace wv::ctl::combo {

struct ComboState : ControlState {
  ListModel list;
  HWND edit = nullptr;   // CBS_DROPDOWN
  HWND popup = nullptr;  // the dropped list
  int popupRows = 0;     // items it shows at once
  int hot = -1;          // the item the dropped list highlights
  int openedOn = -1;     // the choice when it dropped, which Escape brings back
  std::string openedText;
  int droppedHeight = 100;
  bool focused = false;
  size_t limit = 0;
};

// The dropped list (combo_list.cpp).
void DropDown(HWND combo, ComboState& s);
void CloseUp(HWND combo, ComboState& s, bool accept);
// Lights an item of the dropped list and scrolls it into view; nothing while the list is closed.
void Highlight(ComboState& s, int index);

// The box (combobox.cpp).
// The user picked an item (in the list or with the arrow keys): it becomes the choice.
void Pick(HWND combo, ComboState& s, int index);
// Closes the dropped list choosing the item it highlights.
void Choose(HWND combo, ComboState& s);

}  // namespace wv::ctl::combo
