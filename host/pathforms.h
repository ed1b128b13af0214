#pragma once
// Paths as the user sees and types them: the DOS form ("c:\data\a.zip") or, with the preference
// "Show Linux paths", the host form ("/home/me/data/a.zip"). A field that takes a path accepts
// either form whatever the preference.

#include <optional>
#include <string>
#include <string_view>

namespace host {

// The host form of a DOS path when hostForm is asked and the drive table maps it, else the path.
std::string ShownPath(std::string_view dosPath, bool hostForm);

// Typed text to the DOS form: "/..." and "~" or "~/..." (the home directory) through the drive
// table; anything else is taken as DOS text, unchanged. Nothing when a host path has no DOS form.
std::optional<std::string> TypedPathToDos(std::string_view typed);

}  // namespace host
