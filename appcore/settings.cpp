/*
 * Moves the program's settings between a SETTINGS object and its INI file. VisitSettingsKeys hands
 * out keys with their fields, and the Convert and Format overloads, picked by the field's type,
 * turn text into values and back; loading, saving and resetting all go through it. AfterChange
 * then brings derived values, the hidden file mask and the tooltip delay mirror, in line with the
 * fields. CurrentSettings holds one process-wide object, which starts default-constructed and is
 * not loaded here.
 */
#include "appcore/settings.h"

#include "host/ini.h"
#include "host/textcase.h"
#include "appcore/settingstable.h"
#include "appcore/tempdirs.h"

#include <type_traits>

namespace kelmar {

namespace {

int16_t g_toolTipDelayMirror = 10;

// Text to field, by the field's value form.
void Convert(std::string_view text, bool& field)
{
    // Text other than FALSE counts as true, even empty text or 0.
    field = !host::EqualsNoCase(text, "FALSE");
}

void Convert(std::string_view text, std::string& field)
{
    field = std::string(text);
}

void Convert(std::string_view text, int32_t& field)
{
    field = host::ParseIniNumber(text);
}

// 16-bit numbers keep the low 16 bits, as the 16-bit conversion did.
template <class Field>
requires(std::is_same_v<Field, int16_t> || std::is_enum_v<Field>) void Convert(std::string_view text, Field& field)
{
    // 70000 becomes 4464 and 65535 becomes -1. An enum field takes the number without a check
    // against its enumerators.
    field = static_cast<Field>(static_cast<int16_t>(host::ParseIniNumber(text)));
}

// TRUE and FALSE keep meaning lower and upper case; names are shown as stored with STORED.
void Convert(std::string_view text, host::LetterCase& field)
{
    if (host::EqualsNoCase(text, "STORED"))
        field = host::LetterCase::AsStored;
    else
        field = host::EqualsNoCase(text, "FALSE") ? host::LetterCase::Upper : host::LetterCase::Lower;
}

// Writes the words that Convert reads back. As a non-template it wins over the number template
// below, which would store the enumerator's number.
std::string Format(host::LetterCase field)
{
    switch (field) {
        case host::LetterCase::Lower:
            return "TRUE";
        case host::LetterCase::Upper:
            return "FALSE";
        case host::LetterCase::AsStored:
            break;
    }
    return "STORED";
}

// bool is an integral type as well: without this overload the template below would write 0 for
// false, and Convert would read that 0 back as true.
std::string Format(bool field)
{
    return field ? "TRUE" : "FALSE";
}

std::string Format(const std::string& field)
{
    return field;
}

template <class Field>
requires(std::is_integral_v<Field> || std::is_enum_v<Field>) std::string Format(Field field)
{
    return std::to_string(static_cast<int32_t>(field));
}

void AfterChange(SETTINGS& settings)
{
    // Loading and resetting write ShowHiddenFiles directly, past its setter, so the setter is
    // called with the field's own value to recompute HiddenFileMask.
    settings.FileManager.SetShowHiddenFiles(settings.FileManager.ShowHiddenFiles);
    SetToolTipDelayMirror(settings.General.ToolTipDelay);
}

}  // namespace

void FileManagerSettings::SetShowHiddenFiles(bool show)
{
    ShowHiddenFiles = show;
    HiddenFileMask = show ? kHiddenFileMask : 0;
}

// IniPath takes no part, so a copy from CopySettings, whose path is cleared, can still match its
// source.
bool SETTINGS::SamePreferences(const SETTINGS& other) const
{
    return Archive == other.Archive && FileManager == other.FileManager && Zip == other.Zip && General == other.General;
}

SETTINGS LoadSettings(const std::string& iniPath)
{
    SETTINGS settings;
    settings.IniPath = iniPath;
    VisitSettingsKeys(settings, [&iniPath](const SettingsKey& key, auto& field) {
        // For an emptyTakesAbsent key the read falls back to empty text, and the next line then
        // gives a missing and an empty value the same default.
        std::string text = host::IniReadString(iniPath, key.section, key.name, key.emptyTakesAbsent ? "" : key.absent);
        if (key.emptyTakesAbsent && text.empty()) text = key.absent;
        Convert(text, field);
    });
    AfterChange(settings);
    // Waits until the keys are read, because the call depends on the loaded NameCase.
    if (settings.General.TempFilePath.empty())
        settings.General.TempFilePath = TempDirectory(settings.General.NameCase != host::LetterCase::Upper, false);
    return settings;
}

void SaveSettings(const SETTINGS& settings)
{
    // An object without a path, such as a copy from CopySettings, is not written.
    if (settings.IniPath.empty()) return;
    VisitSettingsKeys(settings, [&settings](const SettingsKey& key, const auto& field) {
        host::IniWriteString(settings.IniPath, key.section, key.name, Format(field));
    });
}

void ResetSettings(SETTINGS& settings)
{
    VisitSettingsKeys(settings, [](const SettingsKey& key, auto& field) {
        // A key without a reset text keeps its current value.
        if (key.reset != nullptr) Convert(key.reset, field);
    });
    AfterChange(settings);
}

SETTINGS CopySettings(const SETTINGS& settings)
{
    SETTINGS copy = settings;
    copy.IniPath.clear();
    return copy;
}

SETTINGS& CurrentSettings()
{
    static SETTINGS settings;
    return settings;
}

int16_t ToolTipDelayMirror()
{
    return g_toolTipDelayMirror;
}

void SetToolTipDelayMirror(int16_t delay)
{
    g_toolTipDelayMirror = delay;
}

// A name that is not in the list gives 0, so the first code page doubles as the fallback.
int NameCodePageIndex(const std::string& setting)
{
    for (int i = 0; i < kNameCodePageCount; ++i) {
        if (host::EqualsNoCase(setting, kNameCodePages[i])) return i;
    }
    return 0;
}

// Adding 71 before dividing by 72 rounds a fraction up: 10 points at 96 pixels per inch make 960,
// 1031 / 72 gives 14, and the result is -14. 9 points come to exactly 12 and give -12.
int FontHeightForPoints(int pointSize, int pixelsPerInch)
{
    return -((pointSize * pixelsPerInch + 71) / 72);
}

}  // namespace kelmar
