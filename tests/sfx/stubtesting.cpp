/*
 * Gives the stub's tests their overwrite answers and their archives. A test fills the answers
 * first, and its listener or window then draws them one by one from the front while the questions
 * are recorded.
 */
#include "tests/sfx/stubtesting.h"

#include "tests/vantzip/enginetesting.h"

#include "vantzip/vantzip.h"

#include <gtest/gtest.h>

namespace kelmar::sfx::testing {

OverwriteAnswer ScriptedOverwrites::Next(const std::string& hostPath)
{
    asked.push_back(hostPath);
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected overwrite question for " << hostPath;
        // Cancel ends the run, so one missing answer does not cause a failure for every further
        // file.
        return OverwriteAnswer::Cancel;
    }
    OverwriteAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

std::string MakeTextZip(const host::testing::TempDrives& drives, const std::string& name, const std::string& password)
{
    vantzip::ZIPCMD cmd = vantzip::testing::addCommand("c:\\" + name, {"c:\\src\\*.txt"});
    cmd.noPaths = 1;
    if (!password.empty()) {
        // The field takes the password's length, 2 for "pw"; without a password it is left alone.
        cmd.encryption = uint16_t(password.size());
        cmd.password = password;
    }
    EXPECT_EQ(vantzip::DZIP(cmd), 0);
    return drives.HostDir('C', name);
}

}  // namespace kelmar::sfx::testing
