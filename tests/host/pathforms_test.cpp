// Paths shown and typed in either form.

#include "host/drives.h"
#include "host/pathforms.h"
#include "host/testing/tempdrives.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace host {
namespace {

TEST(PathForms, ShownAndTypedInEitherForm)
{
    testing::TempDrives drives("C;D");
    const std::string d = drives.HostDir('D');
    // The lower-case d: finds drive D, and the space stays a plain space, not escaped or quoted.
    EXPECT_EQ(ShownPath("d:\\out\\a b.zip", true), d + "/out/a b.zip");
    EXPECT_EQ(ShownPath("d:\\out\\a b.zip", false), "d:\\out\\a b.zip");
    EXPECT_EQ(ShownPath("q:\\nowhere", true), "q:\\nowhere") << "an unmapped drive stays as it is";

    const char* oldHome = std::getenv("HOME");
    // The text is copied because setenv may invalidate the pointer that getenv returned.
    const std::string savedHome = oldHome ? oldHome : "";
    ::setenv("HOME", (d + "/me").c_str(), 1);
    // Host paths below D's directory are tidied and mapped: /out/../in/ becomes D:\in. A DOS path,
    // a relative path and ~user come back as typed, since only a bare ~ or ~/ stands for HOME.
    const struct {
        std::string typed;
        std::optional<std::string> dos;
    } cases[] = {
        {d + "/out", "D:\\out"}, {d + "/out/../in/", "D:\\in"}, {"~/notes", "D:\\me\\notes"}, {"~", "D:\\me"},
        {"d:\\out", "d:\\out"},  {"sub\\dir", "sub\\dir"},      {"~user/x", "~user/x"},
    };
    for (const auto& c : cases) EXPECT_EQ(TypedPathToDos(c.typed), c.dos) << c.typed;
    EXPECT_EQ(TypedPathToDos("/proc/x"), "Z:\\proc\\x") << "Z: maps the rest of the host";
    if (oldHome)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
}

}  // namespace
}  // namespace host
