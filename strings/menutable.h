#pragma once

// The main window's menu (resource 2), its extra accelerators and its toolbar, as data. The main
// window builds its menu bar from these tables and the tests check the tables against the menu.

#include <span>

namespace kelmar {

struct MenuItem {
    int id;                   // command number; 0 for a separator
    const char* text;         // with "&" before the mnemonic
    const char* accelerator;  // QKeySequence text, "" for none
};

struct MenuPopup {
    const char* text;
    std::span<const MenuItem> items;
};

// File, Edit, View, Options, Window, Help. The recent file entries (57616 to 57619) are inserted
// before Exit at run time, so they are not part of the table.
std::span<const MenuPopup> MainMenu();

// Accelerators that have no menu entry: Ctrl+S 32791, Shift+F1, F1, F6, Shift+F6.
std::span<const MenuItem> ExtraAccelerators();

// Toolbar commands in order; 0 is a separator. Button k (counting buttons only) shows image k.
std::span<const int> ToolbarLayout();

}  // namespace kelmar
