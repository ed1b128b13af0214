/*
 * Adds the title bar and double-click choices to the list page it derives from and copies the
 * archive window preferences to and from the controls. Columns, sort buttons, the reverse box and
 * the font are handled through ListPage, fed by the two tables below. Load and Store must name the
 * same control ids as the constructor.
 */
#include "shell/preferences/archivewindowpage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace kelmar {
namespace {

// The last number is the column's bit in the Display mask: Date and Compressed Size together give
// 1 + 8 = 9.
constexpr ColumnBox kColumns[] = {
    {1014, "&Date", 1},
    {1015, "&File Size", 2},
    {1017, "&Compressed Size", 8},
    {1023, "Compression &Ratio", 16},
};

constexpr SortButton kSortButtons[] = {
    {1018, "&Name"},      {1019, "&Extension"},       {1020, "Da&te"},
    {1021, "File &Size"}, {1026, "Compressed Si&ze"}, {1027, "Compression Rati&o"},
};

}  // namespace

// "Reverse Sort" uses V because R already belongs to "Compression Ratio"; a shared letter would
// only move the focus between the two.
ArchiveWindowPage::ArchiveWindowPage(QWidget* parent)
    : ListPage(119, ArchiveWindowSort(), kColumns, kSortButtons, "Re&verse Sort", parent)
{
    auto* title = new QVBoxLayout;
    AddCheck(title, 1033, "Show Full &Path");
    AddCheck(title, 1038, "Show Uncompressed Size");
    AddCheck(title, 1037, "Show Compressed Size");
    AddCheck(title, 1040, "Show Compression Ratio");
    Grid()->addWidget(AddGroup("Title Bar", title), 2, 1);

    auto* action = new QVBoxLayout;
    m_doubleClick = new QButtonGroup(this);
    AddRadio(action, m_doubleClick, 1080, "E&xtract File", 0);
    AddRadio(action, m_doubleClick, 1081, "&Launch Application", 1);
    Grid()->addWidget(AddGroup("Double-Click Action", action), 2, 0);
}

void ArchiveWindowPage::Load(const SETTINGS& settings)
{
    const ZipSettings& z = settings.Zip;
    // Sort holds both the order and the reverse flag, so the flag is masked out for its own check
    // box while the button is worked out from Sort and Display together.
    LoadList(z.Display, ArchiveWindowSortButton(z.Sort, z.Display), (z.Sort & kReverseSortBit) != 0, z.FontName,
             z.FontSize);
    Control<QCheckBox>(1033)->setChecked(z.ShowFullPath);
    Control<QCheckBox>(1038)->setChecked(z.ShowExtractSize);
    Control<QCheckBox>(1037)->setChecked(z.ShowCompSize);
    Control<QCheckBox>(1040)->setChecked(z.ShowCompRatio);
    CheckGroupIndex(m_doubleClick, z.LaunchDblClk ? 1 : 0);
}

void ArchiveWindowPage::Store(SETTINGS& settings)
{
    ZipSettings& z = settings.Zip;
    z.Display = static_cast<int16_t>(DisplayFromBoxes());
    // The previous Sort value is an input as well as the target, so it must not be changed before
    // this call.
    z.Sort = static_cast<int16_t>(SortFromButton(ArchiveWindowSort(), SelectedSortButton(), z.Sort, ReverseChecked()));
    z.FontName = FontName();
    z.FontSize = static_cast<int16_t>(FontSize());
    // Button 0 extracts and button 1 launches, matching the index Load checks.
    z.LaunchDblClk = m_doubleClick->checkedId() != 0;
    z.ShowFullPath = Control<QCheckBox>(1033)->isChecked();
    z.ShowCompRatio = Control<QCheckBox>(1040)->isChecked();
    z.ShowCompSize = Control<QCheckBox>(1037)->isChecked();
    z.ShowExtractSize = Control<QCheckBox>(1038)->isChecked();
}

}  // namespace kelmar
