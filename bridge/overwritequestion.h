#pragma once
// The Yes / Yes to All / No / Cancel question (the overwrite question, and the delete questions
// of the operations). Asked through an installed implementation so that code without windows can
// ask it and tests can answer it.

#include "bridge/statusdialog.h"

#include <cstdint>
#include <string>

namespace kelmar {

// Answers: the ids of the buttons.
constexpr int kAnswerYes = 6;
constexpr int kAnswerYesToAll = 1094;
constexpr int kAnswerNo = 7;
constexpr int kAnswerCancel = 2;

struct OverwriteQuestion {
    WindowHandle parent = nullptr;
    bool defaultYes = true;  // false: No is the default button
    bool yesToAllEnabled = false;
    std::string text;
    std::string caption = "Query";
    // Lines shown under the text: the sizes and dates of the two files of an overwrite.
    std::string details;
};

class OverwriteAsker {
public:
    virtual ~OverwriteAsker() = default;
    // Returns kAnswerYes, kAnswerYesToAll, kAnswerNo or kAnswerCancel (also for Esc).
    virtual int Ask(const OverwriteQuestion& question) = 0;
};

// The asker stays owned by the caller; null restores the default, which answers Cancel to
// everything (a program that cannot ask must not overwrite or delete).
void InstallOverwriteAsker(OverwriteAsker* asker);
OverwriteAsker& CurrentOverwriteAsker();

// Fills an OverwriteQuestion and asks the installed asker, as OVERWRITEDLG's Set and run.
int AskOverwriteQuestion(WindowHandle parent, bool defaultYes, bool yesToAllEnabled, const std::string& text,
                         const std::string& caption, const std::string& details = {});

// A file's size and date for the lines under an overwrite question.
struct FileFacts {
    uint64_t size = 0;
    std::string date;  // "mm/dd/yyyy hh:mm"
};
// "Existing file:\t<size> bytes, <date>\nReplace with:\t<size> bytes, <date>" (from the string table).
std::string OverwriteDetails(const FileFacts& existing, const FileFacts& replacement);

}  // namespace kelmar
