/*
 * Ties each stored field to its section, key name, missing-key text and reset text in a single
 * walk, so that the users of the table cannot drift apart in keys or order. What the walk does
 * depends on the visitor, which gets the key and a reference to the field. The fields differ in
 * type, so a visitor must accept strings, bools, both integer widths and the enums, and must
 * convert the texts itself.
 */
#pragma once
// The keys of SETTINGS in file order, for loading, saving and resetting alike.
//
// VisitSettingsKeys calls visitor(key, field) for every stored field, in the order the keys are
// read and written. The key carries the text taken when the key is missing, whether a present but
// empty value also takes it (the numbers marked so), and the value Reset Preferences sets
// (null: the field keeps its value).

#include "appcore/settings.h"

#include <string_view>

namespace kelmar {

// The views refer to string literals in the table and own nothing; a key built from a temporary
// string would dangle.
struct SettingsKey {
    std::string_view section;
    std::string_view name;
    std::string_view absent;
    bool emptyTakesAbsent = false;
    // A pointer rather than a view, so that null (leave the field alone) stays distinct from a
    // text that is merely empty.
    const char* reset = nullptr;
};

// Settings is deduced, so a const record hands the visitor const fields for saving, and a mutable
// one lets it assign. IniPath and HiddenFileMask have no row because they are not stored. A new
// preference needs a row at its place in the file order, with a missing-key text that agrees with
// the member's default in SETTINGS.
template <class Settings, class Visitor>
void VisitSettingsKeys(Settings& s, Visitor&& visit)
{
    // The text is the enum's number: 2 is OverwriteMode::Prompt.
    visit(SettingsKey{"Archive", "AddOverwrite", "2", true, "2"}, s.Archive.AddOverwrite);
    visit(SettingsKey{"Archive", "ExtractOverwrite", "2", true, "2"}, s.Archive.ExtractOverwrite);
    visit(SettingsKey{"Archive", "Deletion", "0", true, "0"}, s.Archive.Deletion);
    visit(SettingsKey{"Archive", "AddExclude", "", false, ""}, s.Archive.AddExclude);
    visit(SettingsKey{"Archive", "AddInclude", "*.*", false, "*.*"}, s.Archive.AddInclude);
    visit(SettingsKey{"Archive", "Compression", "5", false, "5"}, s.Archive.Compression);
    visit(SettingsKey{"Archive", "VerifyFiles", "FALSE", false, "FALSE"}, s.Archive.VerifyFiles);
    visit(SettingsKey{"Archive", "VerifyArchives", "FALSE", false, "FALSE"}, s.Archive.VerifyArchives);
    visit(SettingsKey{"Archive", "ShowComments", "TRUE", false, "TRUE"}, s.Archive.ShowComments);
    visit(SettingsKey{"Archive", "UseTemporary", "FALSE", false, "FALSE"}, s.Archive.UseTemporary);
    // The missing-key and reset texts differ here, so a reset record does not equal one loaded
    // from an empty file.
    visit(SettingsKey{"Archive", "StoreFullPath", "FALSE", false, "TRUE"}, s.Archive.StoreFullPath);
    visit(SettingsKey{"Archive", "PatternsIgnoreCase", "FALSE", false, "FALSE"}, s.Archive.PatternsIgnoreCase);
    visit(SettingsKey{"Archive", "NameCodePage", "CP437", true, "CP437"}, s.Archive.NameCodePage);
    visit(SettingsKey{"FileManager", "Display", "3", true, "3"}, s.FileManager.Display);
    visit(SettingsKey{"FileManager", "Sort", "1", true, "1"}, s.FileManager.Sort);
    visit(SettingsKey{"FileManager", "FontName", "MS Sans Serif", false, "MS Sans Serif"}, s.FileManager.FontName);
    visit(SettingsKey{"FileManager", "FontSize", "8", false, "8"}, s.FileManager.FontSize);
    // The only row without a reset text: a reset leaves the chosen colour in place.
    visit(SettingsKey{"FileManager", "FontColor", "0", false, nullptr}, s.FileManager.FontColor);
    visit(SettingsKey{"FileManager", "Deletion", "0", true, "0"}, s.FileManager.Deletion);
    visit(SettingsKey{"FileManager", "ShowPath", "TRUE", false, "TRUE"}, s.FileManager.ShowPath);
    visit(SettingsKey{"FileManager", "ShowHiddenFiles", "FALSE", false, "FALSE"}, s.FileManager.ShowHiddenFiles);
    visit(SettingsKey{"FileManager", "MoveToTrash", "TRUE", false, "TRUE"}, s.FileManager.MoveToTrash);
    // The value is a sum of column bits: 27 = 1 + 2 + 8 + 16, so date and time, size, compressed
    // size and ratio are shown.
    visit(SettingsKey{"Zip", "Display", "27", true, "27"}, s.Zip.Display);
    visit(SettingsKey{"Zip", "Sort", "1", true, "1"}, s.Zip.Sort);
    visit(SettingsKey{"Zip", "FontName", "MS Sans Serif", false, "MS Sans Serif"}, s.Zip.FontName);
    visit(SettingsKey{"Zip", "FontSize", "8", false, "8"}, s.Zip.FontSize);
    visit(SettingsKey{"Zip", "LaunchDblClk", "FALSE", false, "FALSE"}, s.Zip.LaunchDblClk);
    visit(SettingsKey{"Zip", "ShowFullPath", "TRUE", false, "TRUE"}, s.Zip.ShowFullPath);
    visit(SettingsKey{"Zip", "ShowCompRatio", "FALSE", false, "FALSE"}, s.Zip.ShowCompRatio);
    visit(SettingsKey{"Zip", "ShowCompSize", "TRUE", false, "TRUE"}, s.Zip.ShowCompSize);
    visit(SettingsKey{"Zip", "ShowExtractSize", "TRUE", false, "TRUE"}, s.Zip.ShowExtractSize);
    visit(SettingsKey{"General", "ToolBar", "TRUE", false, "TRUE"}, s.General.ToolBar);
    visit(SettingsKey{"General", "ParentStatusBar", "TRUE", false, "TRUE"}, s.General.ParentStatusBar);
    visit(SettingsKey{"General", "ChildStatusBar", "TRUE", false, "TRUE"}, s.General.ChildStatusBar);
    // The key name suggests a bool, but the field has three states, so a visitor needs a separate
    // conversion for LetterCase.
    visit(SettingsKey{"General", "Lowercase", "STORED", false, "STORED"}, s.General.NameCase);
    visit(SettingsKey{"General", "OpenArchs", "TRUE", false, "TRUE"}, s.General.OpenArchs);
    visit(SettingsKey{"General", "ToolTips", "TRUE", false, "TRUE"}, s.General.ToolTips);
    visit(SettingsKey{"General", "ToolTipDelay", "10", false, "10"}, s.General.ToolTipDelay);
    visit(SettingsKey{"General", "TempFilePath", "", false, "C:\\tmp"}, s.General.TempFilePath);
    visit(SettingsKey{"General", "ShowHostPaths", "FALSE", false, "FALSE"}, s.General.ShowHostPaths);
}

}  // namespace kelmar
