/*
 * Holds the menu bar, the extra shortcuts and the toolbar as constant arrays and hands them out as
 * spans. A reader walks from a popup to its rows and from a row's id to the command, and an id of
 * 0 marks a separator in the menus and in the toolbar alike. The arrays are fixed at compile time,
 * so the three functions can be called in any order.
 */
#include "strings/menutable.h"

#include "strings/commandids.h"

namespace kelmar {
namespace {

// The letter after "&" differs in each row of this menu, which is why some mnemonics sit inside a
// word, as in "De&lete" beside "Create &Directory". A new row needs a letter that is still free.
constexpr MenuItem kFileMenu[] = {
    {ID_FILE_NEW, "&New...", "Ctrl+N"},
    {ID_FILE_OPEN, "&Open...", "Ctrl+O"},
    {ID_FILE_CLOSE, "&Close", ""},
    {0, "", ""},
    {ID_CREATE_DIRECTORY, "Create &Directory...", "Ctrl+D"},
    {ID_DELETE_ARCHIVE, "De&lete Archive", ""},
    {ID_RENAME_ARCHIVE, "&Rename Archive...", "Ctrl+R"},
    {ID_SAVE_COPY_AS, "Save Cop&y As...", "F8"},
    {ID_MAKE_SELF_EXTRACTING, "&Make Self-Extracting...", ""},
    {ID_ARCHIVE_INFORMATION, "Archive &Information...", "Alt+Return"},
    {ID_REPAIR_ARCHIVE, "Re&pair Archive...", ""},
    {0, "", ""},
    {ID_ASSOCIATE, "&Associate...", ""},
    {0, "", ""},
    {ID_APP_EXIT, "E&xit", "Alt+F4"},
};

constexpr MenuItem kEditMenu[] = {
    {ID_ADD, "&Add...", "Ins"},
    {ID_COMMENTS, "&Comments...", "Ctrl+M"},
    {ID_DELETE, "&Delete...", "Del"},
    {ID_EXTRACT, "&Extract...", "Ctrl+E"},
    {ID_VERIFY, "&Verify...", "Ctrl+V"},
    {ID_LAUNCH, "&Launch", "Ctrl+L"},
    {0, "", ""},
    {ID_EDIT_SELECT_ALL, "Select A&ll", "Ctrl+A"},
};

constexpr MenuItem kViewMenu[] = {
    {ID_SORT_NAME, "Sort by &Name", ""},
    {ID_SORT_EXTENSION, "Sort by &Extension", ""},
    {ID_SORT_DATE, "Sort by &Date", ""},
    {ID_SORT_SIZE, "Sort by &Size", ""},
    {ID_SORT_COMPRESSED_SIZE, "Sort by &Compressed Size", ""},
    {ID_SORT_RATIO, "Sort by &Ratio", ""},
    {ID_SORT_ATTRIBUTES, "Sort by &Attributes", ""},
    {0, "", ""},
    {ID_SORT_REVERSE, "Re&verse Sort", ""},
};

constexpr MenuItem kOptionsMenu[] = {
    {ID_PREFERENCES, "&Preferences", "F7"},
    {ID_SET_PASSWORDS, "Set Pass&words...", ""},
    {0, "", ""},
    {ID_RESET_PREFERENCES, "&Reset Preferences", ""},
};

constexpr MenuItem kWindowMenu[] = {
    {ID_NEW_FILE_MANAGER, "&New Ostrel Manager", "F9"},
    {0, "", ""},
    {ID_WINDOW_CASCADE, "&Cascade", "F10"},
    {ID_WINDOW_TILE_HORZ, "Tile &Horizontally", "F11"},
    {ID_WINDOW_TILE_VERT, "Tile &Vertically", "F12"},
    {ID_WINDOW_ARRANGE, "&Arrange Icons", ""},
    {0, "", ""},
    {ID_CLOSE_ALL_ARCHIVES, "C&lose All Archives", ""},
};

constexpr MenuItem kHelpMenu[] = {
    {ID_HELP_INDEX, "&Contents", ""},
    {ID_HELP_USING, "&Using Help", ""},
    {ID_GETTING_STARTED, "&Getting Started", ""},
    {0, "", ""},
    {ID_APP_ABOUT, "&About Kelmar...", ""},
};

// Each span takes its length from the array it is made of, so a row added above needs no count
// changed here.
constexpr MenuPopup kMainMenu[] = {
    {"&File", kFileMenu},       {"&Edit", kEditMenu},     {"&View", kViewMenu},
    {"&Options", kOptionsMenu}, {"&Window", kWindowMenu}, {"&Help", kHelpMenu},
};

// The texts are empty because no menu shows these rows. Create Directory already has Ctrl+D in the
// File menu, so its row here adds a second key.
constexpr MenuItem kExtraAccelerators[] = {
    {ID_CREATE_DIRECTORY, "", "Ctrl+S"},
    {ID_CONTEXT_HELP, "", "Shift+F1"},
    {ID_HELP, "", "F1"},
    {ID_NEXT_PANE, "", "F6"},
    {ID_PREV_PANE, "", "Shift+F6"},
};

// Inserting a button shifts the image of those after it, while a 0 does not count: ID_ADD is at
// index 3 but is button 2.
constexpr int kToolbarLayout[] = {
    ID_FILE_NEW,         ID_FILE_OPEN,      0,         ID_ADD,          ID_EXTRACT, ID_DELETE,
    ID_COMMENTS,         ID_SET_PASSWORDS,  ID_VERIFY, ID_LAUNCH,       0,          ID_WINDOW_TILE_HORZ,
    ID_WINDOW_TILE_VERT, ID_WINDOW_CASCADE, 0,         ID_CONTEXT_HELP, 0,          ID_APP_EXIT,
};

}  // namespace

// The span refers to static storage, so it stays valid for the whole run and the caller frees
// nothing.
std::span<const MenuPopup> MainMenu()
{
    return kMainMenu;
}

std::span<const MenuItem> ExtraAccelerators()
{
    return kExtraAccelerators;
}

std::span<const int> ToolbarLayout()
{
    return kToolbarLayout;
}

}  // namespace kelmar
