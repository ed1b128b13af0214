/*
 * Builds the page for the archive preferences and copies them between SETTINGS and the controls.
 * The constructor creates the controls and gives those it must find again a numeric id as object
 * name; Load fills them and Store reads them back through the same ids and member pointers. Radio
 * groups work with button indexes from 0, which are translated to setting values on the way in and
 * out. ValidateControls checks the two pattern lengths when AcceptsOk is asked.
 */
#include "shell/preferences/archivefilespage.h"

#include "host/prompter.h"
#include "shell/preferences/valuescroller.h"
#include "strings/stringtable.h"
#include "strings/messageids.h"

#include <algorithm>

#include <QButtonGroup>
#include <QGroupBox>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kelmar {
namespace {

// An entry's position, not its control id, becomes its button id in the group: 1011 is the fourth
// entry and so has index 3. OverwriteIndex and OverwriteFromIndex work on these positions, so
// reordering the entries would change what is stored.
constexpr RadioText kAddOverwrite[] = {{1007, "&Always overwrite"},
                                       {1008, "&Prompt before overwrite"},
                                       {1009, "&Never overwrite"},
                                       {1011, "&Overwrite if newer"}};
// Same choices in the same order as for adding, but with other mnemonics, since both groups share
// one page and a letter used twice would only move the focus instead of choosing the button.
constexpr RadioText kExtractOverwrite[] = {{1003, "A&lways overwrite"},
                                           {1004, "P&rompt before overwrite"},
                                           {1005, "N&ever overwrite"},
                                           {1006, "O&verwrite if newer"}};

}  // namespace

// Builds one column of the top row and returns its group, whose checkedId() is then 0 to 3. The
// array reference fixes the size, so a table without exactly four entries does not compile.
QButtonGroup* ArchiveFilesPage::AddOverwriteGroup(QGridLayout* grid, int column, const char* title,
                                                  const RadioText (&radios)[4])
{
    auto* layout = new QVBoxLayout;
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) AddRadio(layout, group, radios[i].id, radios[i].text, i);
    grid->addWidget(AddGroup(title, layout), 0, column);
    return group;
}

ArchiveFilesPage::ArchiveFilesPage(QWidget* parent) : PreferencePage(117, parent)
{
    auto* grid = new QGridLayout;
    Body()->addLayout(grid);

    m_addOverwrite = AddOverwriteGroup(grid, 0, "When Adding", kAddOverwrite);
    m_extractOverwrite = AddOverwriteGroup(grid, 1, "When Extracting", kExtractOverwrite);

    auto* files = new QGridLayout;
    auto* includeLabel = new QLabel(tr("&Include"), this);
    m_include = new QLineEdit(this);
    m_include->setObjectName(ControlName(1030));
    // This limit holds until Load raises it.
    m_include->setMaxLength(kMaxPattern);
    includeLabel->setBuddy(m_include);
    auto* excludeLabel = new QLabel(tr("E&xclude"), this);
    m_exclude = new QLineEdit(this);
    m_exclude->setObjectName(ControlName(1029));
    m_exclude->setMaxLength(kMaxPattern);
    excludeLabel->setBuddy(m_exclude);
    files->addWidget(includeLabel, 0, 0);
    files->addWidget(m_include, 1, 0);
    files->addWidget(excludeLabel, 2, 0);
    files->addWidget(m_exclude, 3, 0);
    grid->addWidget(AddGroup("Files", files), 1, 0);

    auto* compressionBox = new QGridLayout;
    auto* compressionLabel = new QLabel(tr("Compression:"), this);
    auto* compressionValue = new QLabel(this);
    compressionValue->setObjectName(ControlName(1025));
    auto* compressionBar = new QScrollBar(Qt::Vertical, this);
    compressionBar->setObjectName(ControlName(1070));
    compressionBar->setFixedHeight(40);
    compressionBox->addWidget(compressionLabel, 0, 0);
    compressionBox->addWidget(compressionValue, 0, 1);
    compressionBox->addWidget(compressionBar, 0, 2);
    // Load and Store use this object for the compression value, not the scroll bar or its label
    // directly.
    m_compression = new ValueScroller(compressionBar, compressionValue, kCompressionScroll, this);
    auto* verify = new QVBoxLayout;
    verify->addLayout(compressionBox);
    AddCheck(verify, 1082, "&Use temporary files");
    AddCheck(verify, 1001, "Verify Files");
    AddCheck(verify, 1002, "Verify Archives");
    AddCheck(verify, 1031, "Show &Comments");
    grid->addWidget(AddGroup("Options", verify), 1, 1);

    auto* deletion = new QVBoxLayout;
    m_deletion = new QButtonGroup(this);
    AddRadio(deletion, m_deletion, 1012, "Always prompt", 0);
    AddRadio(deletion, m_deletion, 1013, "Never prompt", 1);
    grid->addWidget(AddGroup("Deleting", deletion), 2, 0);

    auto* paths = new QVBoxLayout;
    m_storePath = new QButtonGroup(this);
    // Full path is button 0 and relative path is button 1, the reverse of the StoreFullPath flag;
    // Load and Store both turn it round.
    AddRadio(paths, m_storePath, 1084, "&Full path for directories", 0);
    AddRadio(paths, m_storePath, 1085, "Rela&tive path for directories", 1);
    grid->addWidget(AddGroup("Adding Directories", paths), 2, 1);

    auto* codePageRow = new QHBoxLayout;
    auto* codePageLabel = new QLabel(QString::fromUtf8(ResourceString(IDS_NAME_CODE_PAGE_LABEL)), this);
    m_nameCodePage = new QComboBox(this);
    m_nameCodePage->setObjectName(ControlName(kNameCodePageControl));
    // The list is filled in index order, so entry i must name the code page kNameCodePages[i]. The
    // strings therefore need consecutive ids from IDS_NAME_CODE_PAGE_FIRST on.
    for (int i = 0; i < kNameCodePageCount; ++i)
        m_nameCodePage->addItem(QString::fromUtf8(ResourceString(IDS_NAME_CODE_PAGE_FIRST + i)));
    codePageLabel->setBuddy(m_nameCodePage);
    codePageRow->addWidget(codePageLabel);
    codePageRow->addWidget(m_nameCodePage, 1);
    // Row 3 spans both columns of the page.
    grid->addLayout(codePageRow, 3, 0, 1, 2);
}

void ArchiveFilesPage::Load(const SETTINGS& settings)
{
    const ArchiveSettings& a = settings.Archive;
    CheckGroupIndex(m_addOverwrite, OverwriteIndex(a.AddOverwrite));
    CheckGroupIndex(m_extractOverwrite, OverwriteIndex(a.ExtractOverwrite));
    Control<QCheckBox>(1082)->setChecked(a.UseTemporary);
    // The edits take what the file holds; OK refuses more than 128 characters.
    m_include->setMaxLength(32767);
    m_exclude->setMaxLength(32767);
    // The limit has to be raised before the text is set, because QLineEdit cuts text to its
    // maximum length. With 128 still in force, a pattern of 200 characters would lose 72 of them
    // here, and ValidateControls would have nothing to report.
    m_include->setText(QString::fromStdString(a.AddInclude));
    m_exclude->setText(QString::fromStdString(a.AddExclude));
    m_compression->SetValue(a.Compression);
    Control<QCheckBox>(1001)->setChecked(a.VerifyFiles);
    Control<QCheckBox>(1002)->setChecked(a.VerifyArchives);
    // Any value other than 1 shows as "Always prompt", so an unexpected number in the settings
    // still leaves one button checked.
    CheckGroupIndex(m_deletion, static_cast<int>(a.Deletion) == 1 ? 1 : 0);
    Control<QCheckBox>(1031)->setChecked(a.ShowComments);
    CheckGroupIndex(m_storePath, a.StoreFullPath ? 0 : 1);
    m_nameCodePage->setCurrentIndex(NameCodePageIndex(a.NameCodePage));
}

void ArchiveFilesPage::Store(SETTINGS& settings)
{
    ArchiveSettings& a = settings.Archive;
    a.AddOverwrite = OverwriteFromIndex(m_addOverwrite->checkedId());
    a.ExtractOverwrite = OverwriteFromIndex(m_extractOverwrite->checkedId());
    a.UseTemporary = Control<QCheckBox>(1082)->isChecked();
    // The cut to 128 characters holds the bound even if Store runs without ValidateControls before
    // it.
    a.AddInclude = m_include->text().left(kMaxPattern).toStdString();
    a.AddExclude = m_exclude->text().left(kMaxPattern).toStdString();
    // The setting is a 16-bit field, hence the narrowing.
    a.Compression = static_cast<int16_t>(m_compression->Value());
    a.VerifyFiles = Control<QCheckBox>(1001)->isChecked();
    a.VerifyArchives = Control<QCheckBox>(1002)->isChecked();
    // Only button 1 turns the prompt off; with no button checked, checkedId() is -1 and the result
    // is Ask.
    a.Deletion = m_deletion->checkedId() == 1 ? DeletePrompt::NeverAsk : DeletePrompt::Ask;
    a.ShowComments = Control<QCheckBox>(1031)->isChecked();
    a.StoreFullPath = m_storePath->checkedId() == 0;
    // currentIndex() is -1 when nothing is selected; the clamp turns that into 0, the first code
    // page, and keeps the array access in range.
    a.NameCodePage = kNameCodePages[std::clamp(m_nameCodePage->currentIndex(), 0, kNameCodePageCount - 1)];
}

// Checks Include, then Exclude, and stops at the first that is too long, so the user gets one
// message at a time.
bool ArchiveFilesPage::ValidateControls()
{
    for (QLineEdit* edit : {m_include, m_exclude}) {
        // The length counts QString's UTF-16 units, not bytes: 128 passes and 129 is refused.
        if (edit->text().size() > kMaxPattern) {
            host::MessageBox(NumberedMessage(kMsgTooManyCharacters, std::to_string(kMaxPattern)), "Kelmar",
                             host::Buttons::Ok, host::Icon::Exclamation);
            // The focus and the selection show which field was meant and let the user type over it
            // at once.
            edit->setFocus();
            edit->selectAll();
            return false;
        }
    }
    return true;
}

}  // namespace kelmar
