/*
 * Adds deletion and display options to the list page it derives from and copies the file manager
 * preferences to and from the controls. The column and sort tables go to the ListPage constructor,
 * and its helpers later turn the chosen boxes and buttons into the Display and Sort numbers. The
 * other settings are read and written one by one.
 */
#include "shell/preferences/filemanagerpage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace kelmar {
namespace {

// The last number is the column's bit in the Display mask; all three columns give 1 + 2 + 4 = 7.
constexpr ColumnBox kColumns[] = {
    {1014, "&Date", 1},
    {1015, "&File Size", 2},
    {1016, "&Attributes", 4},
};

constexpr int kMoveToTrashBox = 2180;

constexpr SortButton kSortButtons[] = {
    {1018, "&Name"},
    {1019, "&Extension"},
    {1020, "Da&te"},
    {1021, "File &Size"},
};

}  // namespace

FileManagerPage::FileManagerPage(QWidget* parent)
    : ListPage(121, FileManagerSort(), kColumns, kSortButtons, "&Reverse Sort", parent)
{
    auto* deletion = new QVBoxLayout;
    m_deletion = new QButtonGroup(this);
    AddRadio(deletion, m_deletion, 1012, "Always &prompt", 0);
    AddRadio(deletion, m_deletion, 1013, "Ne&ver prompt", 1);
    AddCheck(deletion, kMoveToTrashBox, "Move deleted files to the &Trash");
    Grid()->addWidget(AddGroup("Deleting", deletion), 2, 0);

    auto* options = new QVBoxLayout;
    AddCheck(options, 1033, "Show Path on Title &Bar");
    AddCheck(options, 1036, "Show &Hidden and System Files");
    Grid()->addWidget(AddGroup("Options", options), 2, 1);
}

void FileManagerPage::Load(const SETTINGS& settings)
{
    const FileManagerSettings& f = settings.FileManager;
    // The reverse flag is one bit inside Sort and goes to its own check box, separate from the
    // sort button.
    LoadList(f.Display, FileManagerSortButton(f.Sort, f.Display), (f.Sort & kReverseSortBit) != 0, f.FontName,
             f.FontSize);
    // Any value other than 1 is shown as "Always prompt".
    CheckGroupIndex(m_deletion, static_cast<int>(f.Deletion) == 1 ? 1 : 0);
    Control<QCheckBox>(1033)->setChecked(f.ShowPath);
    Control<QCheckBox>(1036)->setChecked(f.ShowHiddenFiles);
    Control<QCheckBox>(kMoveToTrashBox)->setChecked(f.MoveToTrash);
}

void FileManagerPage::Store(SETTINGS& settings)
{
    FileManagerSettings& f = settings.FileManager;
    f.Display = static_cast<int16_t>(DisplayFromBoxes());
    f.Sort = static_cast<int16_t>(SortFromButton(FileManagerSort(), SelectedSortButton(), f.Sort, ReverseChecked()));
    f.FontName = FontName();
    f.FontSize = static_cast<int16_t>(FontSize());
    const int deletion = m_deletion->checkedId();
    // With no button checked, checkedId() is -1; the test then keeps the old setting instead of
    // casting -1 to DeletePrompt.
    if (deletion == 0 || deletion == 1) f.Deletion = static_cast<DeletePrompt>(deletion);
    f.ShowPath = Control<QCheckBox>(1033)->isChecked();
    // This setting is changed through a method of the settings struct, unlike its neighbours; a
    // plain assignment would bypass that method.
    f.SetShowHiddenFiles(Control<QCheckBox>(1036)->isChecked());
    f.MoveToTrash = Control<QCheckBox>(kMoveToTrashBox)->isChecked();
}

}  // namespace kelmar
