#pragma once

// The application's font dialog: screen fonts only, no effects (colour, underline, strike-out),
// a Help button when help is installed. It fills a font description and gives back no colour.

#include <string>

class QWidget;

namespace kelmar {

struct FontDescription {
    std::string faceName;
    int height = 0;  // negative: character height in pixels, as a logical font has it
    int weight = 400;
    bool italic = false;
    int pointSizeTenths = 0;  // filled on OK: the chosen size in tenths of a point
};

enum class FontDialogResult { Ok, Cancel };

// Asks for a font; tests install a scripted one.
class FontDialogChooser {
public:
    virtual ~FontDialogChooser() = default;
    virtual FontDialogResult Choose(QWidget* owner, const FontDescription* initial, FontDescription& chosen) = 0;
};

// Null restores the Qt dialog. Returns the previous chooser.
FontDialogChooser* SetFontDialogChooser(FontDialogChooser* chooser);

// initial may be null: the dialog opens on its own defaults. On OK result is filled; on Cancel it
// is left as it was.
FontDialogResult RunFontDialog(QWidget* owner, const FontDescription* initial, FontDescription& result);

}  // namespace kelmar
