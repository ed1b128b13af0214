#pragma once
// The Associate dialog's decisions: the list of existing associations, filling the fields from
// the list, the desktop's applications offered for the extension's type, validation and the
// REG.DAT keys written on OK. The Qt dialog only shows this state and forwards input.

#include <string>
#include <vector>

namespace kelmar {

// The longest extension accepted: host names allow more than DOS's three characters.
constexpr int kMaxExtensionLength = 16;

struct AssociateRow {
    std::string extension;  // lower case, without the dot
    std::string description;
    std::string command;
    std::string Text() const { return extension + "\t" + description; }
};

// An application of the desktop that takes the extension's type, as a program text for REG.DAT.
struct DesktopChoice {
    std::string name;
    std::string program;
};

// The desktop's applications for the MIME types (the default first), each program once.
std::vector<DesktopChoice> DesktopChoicesFor(const std::vector<std::string>& mimeTypes);

// The program part of a command: up to the first blank, "%" or tab outside double quotes.
std::string ProgramOfCommand(const std::string& command);

// The fields that can fail validation, in the order they are checked.
enum class AssociateField { None, Extension, Description, Program };

struct AssociateOutcome {
    bool accepted = false;
    AssociateField focus = AssociateField::None;  // the failing field
    std::string message;                          // shown before the focus moves; may be empty
};

class AssociateForm {
public:
    AssociateForm(std::string regDat, std::string presetExtension);

    // Sorted by their text, as the list box shows them.
    const std::vector<AssociateRow>& Rows() const { return m_rows; }
    int SelectedRow() const { return m_selected; }

    std::string extension;
    std::string description;
    std::string program;

    // The extension text changed: the first row whose extension equals it (in lower case) is
    // selected and fills the fields; otherwise nothing changes. True when a row was selected.
    bool ExtensionEdited(const std::string& text);
    // The list selection changed to row: the extension field takes the row's extension, then
    // the fields are filled from it.
    void RowSelected(int row);

    // The desktop's applications for the preset extension's type: the first becomes the program
    // when the extension has none yet.
    void OfferDesktopChoices(const std::vector<DesktopChoice>& choices);

    // Validates the fields and writes the association; the dialog closes when accepted.
    AssociateOutcome Accept();

private:
    void FillFrom(int row);

    std::string m_regDat;
    std::vector<AssociateRow> m_rows;
    int m_selected = -1;
};

}  // namespace kelmar
