#pragma once
// The Program Manager group: the command block "[CreateGroup(g)][AddItem(cmd,desc)]..." and our
// own PROGMAN service that carries it out as a freedesktop menu folder.
//
// The service writes, for the group G (its folder name F is G with characters outside letters,
// digits, '.', '_' and '-' turned into '-'):
//     $XDG_DATA_HOME/applications/F/<item>.desktop      one desktop entry per item (ids "F-<item>.desktop")
//     $XDG_DATA_HOME/desktop-directories/F.directory    the folder's name
//     $XDG_CONFIG_HOME/menus/applications-merged/F.menu the folder in the applications menu
// An item's command line is a DOS path; its entry starts the host file, or opens it with
// xdg-open when it is not a program.

#include "setup/script.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

// Results of creating the group.
inline constexpr int kGroupCreated = 0;
inline constexpr int kGroupNamesFailed = 1;
inline constexpr int kGroupInitFailed = 2;  // not given by our service: it needs no library
inline constexpr int kGroupNoConversation = 3;

// The command block, including its terminating zero byte.
std::string BuildGroupCommand(std::string_view groupName, const std::vector<IconRecord>& icons);

// One argument of an Exec key, quoted by the desktop entry rules when it holds a reserved
// character, with "%" doubled; the result is still to be escaped as a string value.
std::string QuoteExecArgument(std::string_view argument);
// A string value of a desktop entry: backslashes, line breaks and tabs escaped.
std::string EscapeDesktopString(std::string_view value);

struct GroupCommand {
    std::string group;
    std::vector<IconRecord> items;
};

// Parses a command block; std::nullopt when it is not one CreateGroup followed by AddItems.
// An AddItem's command line ends at the first comma that closes a name of an existing file (a
// destination may hold commas), else at the first comma.
std::optional<GroupCommand> ParseGroupCommand(std::string_view block);

// The base directories of the service.
struct MenuDirectories {
    std::string dataHome;    // $XDG_DATA_HOME
    std::string configHome;  // $XDG_CONFIG_HOME
};

// $XDG_DATA_HOME and $XDG_CONFIG_HOME, or their defaults below $HOME; std::nullopt without either.
std::optional<MenuDirectories> CurrentMenuDirectories();

class ProgmanService {
public:
    explicit ProgmanService(std::optional<MenuDirectories> directories) : m_directories(std::move(directories)) {}

    // Carries out a command block; kGroupCreated or the failure result.
    int Execute(std::string_view block) const;

    // The folder name of a group.
    static std::string FolderName(std::string_view group);

private:
    bool Connect() const;
    bool WriteGroup(const GroupCommand& command) const;

    std::optional<MenuDirectories> m_directories;
};

}  // namespace setup
