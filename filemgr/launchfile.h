#pragma once
// Launching a file of the file manager's file pane: an archive opens in an archive window, a
// program starts itself, any other file starts with the program its extension or type opens
// with, the file as one argument.

namespace kelmar {

struct FMENTRY;

// selectedCount: rows selected; caret: the caret row's entry (null when there is none).
// True when a program was started or an archive opened.
bool LaunchFile(int selectedCount, const FMENTRY* caret);

// What the Launch command's enable handler asks: at most one row is selected, or the caret is on
// a row.
bool CanLaunchFile(int selectedCount, const FMENTRY* caret);

}  // namespace kelmar
