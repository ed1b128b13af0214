// The Preferences dialog on a SETTINGS record: loading, the cross-control rules, the scroll bars,
// OK's order of storing (also when OK is refused) and LastTabUsed.
#include "host/ini.h"
#include "host/testing/scriptedprompter.h"
#include "host/testing/tempdrives.h"
#include "shell/fontdialog.h"
#include "shell/preferences/archivefilespage.h"
#include "shell/preferences/archivewindowpage.h"
#include "shell/preferences/filemanagerpage.h"
#include "shell/preferences/generalpage.h"
#include "shell/preferences/preferencesdialog.h"
#include "shell/preferences/valuescroller.h"
#include "host/testing/scriptedprompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "tests/widgetcheck/dialoggeometry.h"

#include <gtest/gtest.h>

namespace kelmar {
namespace {

using host::testing::Box;

// Tests change m_settings before Open(), since the dialog is built from that record, and read it
// again after Store() or OnOK(). The record is a fixture member and so outlives the dialogs, which
// are local to the test bodies.
class PreferencesTest : public host::testing::TempDrivesTest {
protected:
    void SetUp() override
    {
        TempDrivesTest::SetUp();
        // OK checks that the temporary directory exists, so the path put in the record has to be a
        // real one. Otherwise the tests that press OK would meet a question they do not script.
        ASSERT_TRUE(Drives().MakeDirs("c:\\tmp"));
        m_settings.IniPath = Drives().IniFile();
        m_settings.General.TempFilePath = "c:\\tmp";
    }

    // The dialog is shown with show(), not run modally, so the test goes on and works the controls
    // itself. Whether OK closed it can then be read from isVisible().
    std::unique_ptr<PreferencesDialog> Open()
    {
        auto dialog = std::make_unique<PreferencesDialog>(m_settings, Drives().IniFile());
        dialog->show();
        return dialog;
    }

    // The page is part of the lookup because control ids repeat between pages: 1018 to 1021 and
    // 1032 are used on both the Archive Window and File Manager pages. EXPECT is used because
    // ASSERT needs a function returning void; the streamed id tells which control was missing.
    template <class T>
    static T* Find(PreferencePage* page, int id)
    {
        T* control = page->Control<T>(id);
        EXPECT_NE(control, nullptr) << id;
        return control;
    }

    SETTINGS m_settings;
};

// Every page of Preferences at the default font and at 1.5 times its size: no control overlaps
// another or cuts its text.
TEST_F(PreferencesTest, EveryPageFitsItsTexts)
{
    for (double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        // Set before Open() so that the dialog is built at this scale, and destroyed after the
        // dialog because it is declared first.
        testing::FontScale font(scale);
        auto dialog = Open();
        for (int tab = 0; tab < dialog->TabCount(); ++tab) {
            SCOPED_TRACE(tab);
            dialog->SetActiveTab(tab);
            // Comparing with an empty list, rather than testing for emptiness, makes a failure
            // print the faults found.
            EXPECT_EQ(testing::LayoutFaults(*dialog), std::vector<std::string>{});
        }
    }
}

TEST_F(PreferencesTest, LastTabUsedChoosesTheFirstPage)
{
    // The four pages have indexes 0 to 3. A stored number past the end, here 9, opens page 1,
    // while a missing key opens page 0, so the two cases must not be merged.
    const struct {
        const char* stored;
        int page;
    } cases[] = {{"9", 1}, {"0", 0}, {"3", 3}, {nullptr, 0}};
    for (const auto& c : cases) {
        // The key still holds "3" from the case before when the absent case runs, so it has to be
        // deleted, not just left unwritten.
        if (c.stored != nullptr)
            host::IniWriteString(Drives().IniFile(), "Preference", "LastTabUsed", c.stored);
        else
            host::IniDeleteKey(Drives().IniFile(), "Preference", "LastTabUsed");
        auto dialog = Open();
        EXPECT_EQ(dialog->CurrentTab(), c.page) << (c.stored ? c.stored : "absent");
        EXPECT_EQ(dialog->TabCount(), 4);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Preferences"));
    }
}

TEST_F(PreferencesTest, ClearingAColumnWhoseSortIsSelectedSelectsName)
{
    // Display is a sum of column bits and Sort a code with its own numbering: File Size is 2 in
    // Display but 8 in Sort, and 1 means Date in Display but Name in Sort.
    m_settings.Zip.Display = 2 + 8 + 16;  // date cleared
    m_settings.Zip.Sort = 8;              // file size
    auto dialog = Open();
    ArchiveWindowPage* page = dialog->ArchiveWindow();
    EXPECT_TRUE(Find<QRadioButton>(page, 1021)->isChecked());
    EXPECT_FALSE(Find<QRadioButton>(page, 1020)->isEnabled());
    // Clearing a column disables its sort button. As that button was the selected one, the
    // selection has to move, and it goes to Name (1018).
    Find<QCheckBox>(page, 1015)->click();  // clear File Size
    EXPECT_TRUE(Find<QRadioButton>(page, 1018)->isChecked());
    EXPECT_FALSE(Find<QRadioButton>(page, 1021)->isEnabled());
    // Ticking a column gives its sort button back but does not select it, so the sort stays on
    // Name.
    Find<QCheckBox>(page, 1014)->click();  // tick Date again
    EXPECT_TRUE(Find<QRadioButton>(page, 1020)->isEnabled());
    EXPECT_TRUE(Find<QRadioButton>(page, 1018)->isChecked());

    // Display went from 26 to 24 when File Size (2) was cleared and to 25 when Date (1) was
    // ticked. Sort is now 1, for Name.
    page->Store(m_settings);
    EXPECT_EQ(m_settings.Zip.Display, 1 + 8 + 16);
    EXPECT_EQ(m_settings.Zip.Sort, 1);
}

TEST_F(PreferencesTest, AnOstrelManagerSortItDoesNotOfferIsStoredBackUnchanged)
{
    for (const bool reverse : {false, true}) {
        // 16 belongs to none of the four sort buttons, so the page opens with none checked and
        // Store() has to keep the number. It is set anew in each pass because Store() writes to
        // the same record.
        m_settings.FileManager.Sort = 16;
        auto dialog = Open();
        FileManagerPage* page = dialog->FileManager();
        for (int id : {1018, 1019, 1020, 1021}) EXPECT_FALSE(Find<QRadioButton>(page, id)->isChecked()) << id;
        // The reverse box adds 32 to the sort code even when no button is checked: 16 + 32 = 48.
        Find<QCheckBox>(page, 1024)->setChecked(reverse);
        page->Store(m_settings);
        EXPECT_EQ(m_settings.FileManager.Sort, reverse ? 48 : 16);
    }
}

TEST_F(PreferencesTest, CompressionStaysBetweenZeroAndNine)
{
    m_settings.Archive.Compression = 5;
    auto dialog = Open();
    ArchiveFilesPage* page = dialog->ArchiveFiles();
    auto* bar = Find<QScrollBar>(page, 1070);
    auto* number = Find<QLabel>(page, 1025);
    EXPECT_EQ(number->text(), QStringLiteral("5"));
    // The number runs against Qt's direction here: a step Qt calls Sub raises it. From 5, four
    // steps reach 9 and the other eight must leave it there.
    for (int i = 0; i < 12; ++i) bar->triggerAction(QAbstractSlider::SliderSingleStepSub);  // the up arrow
    EXPECT_EQ(number->text(), QStringLiteral("9"));
    EXPECT_EQ(bar->value(), 9);
    EXPECT_EQ(bar->maximum(), 9);  // the thumb at the bottom for 9: position equals value
    // A page step is 2 and Add lowers the number, so 9 becomes 7.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(number->text(), QStringLiteral("7"));
    // The five steps give 5, 3, 1, 0 and 0: the step from 1 stops at 0 instead of going below it.
    for (int i = 0; i < 5; ++i) bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(number->text(), QStringLiteral("0"));
    // A dragged thumb sets the number to its position directly, without the reversal of the arrow
    // and page steps, so position 4 is stored as 4.
    page->Compression()->Request(ScrollRequest::ThumbPosition, 4);
    page->Store(m_settings);
    EXPECT_EQ(m_settings.Archive.Compression, 4);
}

TEST_F(PreferencesTest, NameCodePageOffersTheCodePagesAndStoresTheChosenOne)
{
    // Lower case on purpose: the page has to match the name without regard to case, and Store()
    // then writes the spelling of the list entry.
    m_settings.Archive.NameCodePage = "cp866";
    auto dialog = Open();
    ArchiveFilesPage* page = dialog->ArchiveFiles();
    auto* codePage = Find<QComboBox>(page, ArchiveFilesPage::kNameCodePageControl);
    ASSERT_EQ(codePage->count(), 6);
    EXPECT_EQ(codePage->itemText(0), QStringLiteral("CP437 (DOS, United States)"));
    EXPECT_EQ(codePage->currentText(), QStringLiteral("CP866 (DOS, Cyrillic)"));
    page->Store(m_settings);
    EXPECT_EQ(m_settings.Archive.NameCodePage, "CP866") << "stored by its own name";
    codePage->setCurrentIndex(1);
    page->Store(m_settings);
    EXPECT_EQ(m_settings.Archive.NameCodePage, "ISO-8859-1");

    // Index 1 is still selected from the step above, so finding index 0 after Load() shows that an
    // unknown name resets the choice instead of leaving the old one.
    m_settings.Archive.NameCodePage = "KOI8-R";
    page->Load(m_settings);
    EXPECT_EQ(codePage->currentIndex(), 0) << "a code page not offered shows the default";
}

TEST_F(PreferencesTest, ShowTooltipsSwitchesTheDelayControls)
{
    m_settings.General.ToolTips = false;
    m_settings.General.ToolTipDelay = 7;
    auto dialog = Open();
    GeneralPage* page = dialog->General();
    // The five ids belong to controls of different classes, among them a label and a scroll bar,
    // so they are looked up as plain QWidget.
    for (int id : {1093, 1094, 1095, 1096, 1097}) EXPECT_FALSE(Find<QWidget>(page, id)->isEnabled()) << id;
    Find<QCheckBox>(page, 1035)->click();
    for (int id : {1093, 1094, 1095, 1096, 1097}) EXPECT_TRUE(Find<QWidget>(page, id)->isEnabled()) << id;
    EXPECT_EQ(Find<QLabel>(page, 1093)->text(), QStringLiteral("7"));
    // The page step here is 5 and Sub raises the number, as on the compression bar: 7 becomes 12.
    Find<QScrollBar>(page, 1094)->triggerAction(QAbstractSlider::SliderPageStepSub);
    page->Store(m_settings);
    EXPECT_EQ(m_settings.General.ToolTipDelay, 12);
    EXPECT_TRUE(m_settings.General.ToolTips);
    // The delay is also held outside the record, and after Store() both must show the same 12.
    EXPECT_EQ(ToolTipDelayMirror(), 12);
}

TEST_F(PreferencesTest, PagesLoadAndStoreTheirSettings)
{
    m_settings.Archive.AddOverwrite = OverwriteMode::Never;
    m_settings.Archive.ExtractOverwrite = OverwriteMode::Always;
    m_settings.Archive.StoreFullPath = true;
    m_settings.Archive.Deletion = DeletePrompt::NeverAsk;
    m_settings.Zip.LaunchDblClk = true;
    m_settings.FileManager.ShowHiddenFiles = true;
    auto dialog = Open();
    EXPECT_TRUE(Find<QRadioButton>(dialog->ArchiveFiles(), 1009)->isChecked());  // never: index 2
    EXPECT_TRUE(Find<QRadioButton>(dialog->ArchiveFiles(), 1003)->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(dialog->ArchiveFiles(), 1084)->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(dialog->ArchiveFiles(), 1013)->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(dialog->ArchiveWindow(), 1081)->isChecked());
    EXPECT_EQ(Find<QLabel>(dialog->ArchiveWindow(), 1032)->text(), QStringLiteral("MS Sans Serif 8pt"));

    // Only the add and the path choices are clicked. ExtractOverwrite must still be Always
    // afterwards, which shows that the radio buttons of one page form separate groups.
    Find<QRadioButton>(dialog->ArchiveFiles(), 1011)->click();
    Find<QRadioButton>(dialog->ArchiveFiles(), 1085)->click();
    // The box was loaded ticked, so one click clears it. OK must then also set HiddenFileMask to
    // 0, as the mask follows this box.
    Find<QCheckBox>(dialog->FileManager(), 1036)->click();
    Find<QLineEdit>(dialog->ArchiveFiles(), 1030)->setText(QStringLiteral("*.c"));
    // OK stores the changes of pages that were not made active: this test edits two pages without
    // switching tabs.
    dialog->OnOK();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(m_settings.Archive.AddOverwrite, OverwriteMode::IfNewer);
    EXPECT_EQ(m_settings.Archive.ExtractOverwrite, OverwriteMode::Always);
    EXPECT_FALSE(m_settings.Archive.StoreFullPath);
    EXPECT_EQ(m_settings.Archive.AddInclude, "*.c");
    EXPECT_FALSE(m_settings.FileManager.ShowHiddenFiles);
    EXPECT_EQ(m_settings.FileManager.HiddenFileMask, 0);
    EXPECT_TRUE(m_settings.Zip.LaunchDblClk);
}

TEST_F(PreferencesTest, TheNameCaseChoiceOffersAsStoredLowerAndUpperCase)
{
    // The enum values serve as combo box indexes and as indexes into texts, so the order of
    // LetterCase, of the list and of both arrays has to stay the same.
    const host::LetterCase choices[] = {host::LetterCase::AsStored, host::LetterCase::Lower, host::LetterCase::Upper};
    const char* const texts[] = {"As Stored", "Lowercase", "Uppercase"};
    // The nine pairs include those where shown and chosen are equal, in which OK must keep the
    // value it loaded.
    for (host::LetterCase shown : choices) {
        for (host::LetterCase chosen : choices) {
            m_settings.General.NameCase = shown;
            auto dialog = Open();
            QComboBox* names = Find<QComboBox>(dialog->General(), 1047);
            ASSERT_EQ(names->count(), 3);
            EXPECT_EQ(names->itemText(static_cast<int>(shown)).toStdString(), texts[static_cast<int>(shown)]);
            EXPECT_EQ(names->currentIndex(), static_cast<int>(shown));
            names->setCurrentIndex(static_cast<int>(chosen));
            dialog->OnOK();
            EXPECT_EQ(m_settings.General.NameCase, chosen);
        }
    }
}

TEST_F(PreferencesTest, ARefusedOkStillChangesTheRecordAndWritesLastTabUsed)
{
    auto dialog = Open();
    dialog->SetActiveTab(3);
    Find<QLineEdit>(dialog->General(), 1098)->setText(QStringLiteral("c:\\missing"));
    // Changed along with the bad path to show that the General page is stored whole or not at all:
    // neither the name case nor the path may reach the record.
    Find<QComboBox>(dialog->General(), 1047)->setCurrentIndex(2);
    Find<QRadioButton>(dialog->ArchiveWindow(), 1019)->click();
    host::testing::ScriptedPrompter prompter;
    // Answering No is what refuses the OK. The dialog stays open on page 3, but by then the
    // Archive Window page has been stored.
    prompter.Expect(Box("The temporary file path \"c:\\missing\", does not exist.\n\nCreate this directory?",
                        host::Icon::Exclamation, host::Buttons::YesNo),
                    host::kIdNo);
    dialog->OnOK();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(m_settings.Zip.Sort, 2);  // stored before the refusal
    EXPECT_EQ(m_settings.General.NameCase,
              host::LetterCase::AsStored);  // the General page fails the quiet check: not stored
    EXPECT_EQ(m_settings.General.TempFilePath, "c:\\tmp");
    EXPECT_EQ(host::IniReadString(Drives().IniFile(), "Preference", "LastTabUsed", ""), "3");
    EXPECT_EQ(dialog->CurrentTab(), 3);
}

TEST_F(PreferencesTest, LeavingTheGeneralPageChecksTheTemporaryDirectory)
{
    auto dialog = Open();
    dialog->SetActiveTab(3);
    Find<QLineEdit>(dialog->General(), 1098)->setText(QString());
    host::testing::ScriptedPrompter prompter;
    prompter.Expect(Box("You must specify a temporary directory.", host::Icon::Exclamation, host::Buttons::Ok),
                    host::kIdOk);
    // The message blocks the switch, so the current tab is still 3 afterwards. Once the path names
    // an existing directory, the same call goes through without a message.
    dialog->SetActiveTab(0);
    EXPECT_EQ(dialog->CurrentTab(), 3);
    Find<QLineEdit>(dialog->General(), 1098)->setText(QStringLiteral("c:\\tmp"));
    dialog->SetActiveTab(0);
    EXPECT_EQ(dialog->CurrentTab(), 0);
}

TEST_F(PreferencesTest, TheTemporaryPathAndTheTrashAndHostPathBoxesAreStored)
{
    ASSERT_TRUE(Drives().MakeDirs("d:\\scratch"));
    auto dialog = Open();
    // The field gets the host's own path of d:\scratch. The directory has to exist, or OK would
    // ask about creating it instead of storing.
    Find<QLineEdit>(dialog->General(), 1098)->setText(QString::fromStdString(Drives().HostDir('D', "scratch")));
    Find<QCheckBox>(dialog->General(), 2182)->setChecked(true);
    Find<QCheckBox>(dialog->FileManager(), 2180)->setChecked(false);
    dialog->OnOK();
    EXPECT_EQ(m_settings.General.TempFilePath, "D:\\scratch") << "a host path is stored in its DOS form";
    EXPECT_TRUE(m_settings.General.ShowHostPaths);
    EXPECT_FALSE(m_settings.FileManager.MoveToTrash);
}

TEST_F(PreferencesTest, IncludeLongerThan128CharactersKeepsOkFromClosing)
{
    // Two characters over the limit of 128.
    m_settings.Archive.AddInclude = std::string(130, 'a');
    auto dialog = Open();
    host::testing::ScriptedPrompter prompter;
    prompter.Expect(Box("Please enter no more than 128 characters.", host::Icon::Exclamation, host::Buttons::Ok),
                    host::kIdOk);
    dialog->SetActiveTab(0);
    QTest::keyClick(dialog.get(), Qt::Key_Return);  // Enter is the page's OK
    EXPECT_TRUE(dialog->isVisible());
    // Nothing left in the script means that the message did appear. Without this check, an Enter
    // key that did nothing would also leave the dialog visible.
    EXPECT_EQ(prompter.Remaining(), 0u);
    Find<QLineEdit>(dialog->ArchiveFiles(), 1030)->setText(QStringLiteral("*.*"));
    QTest::keyClick(dialog.get(), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(m_settings.Archive.AddInclude, "*.*");
}

// Answers the font dialog with a fixed font.
class FixedFont : public FontDialogChooser {
public:
    // What the page passed in is recorded before the cancel test, so a cancelled call can be
    // checked too. On Cancel, chosen stays untouched.
    FontDialogResult Choose(QWidget*, const FontDescription* initial, FontDescription& chosen) override
    {
        seenFace = initial != nullptr ? initial->faceName : "";
        seenHeight = initial != nullptr ? initial->height : 0;
        if (cancel) return FontDialogResult::Cancel;
        chosen.faceName = "Arial";
        // In tenths of a point: 10.5 pt, a size that shows whether the page truncates or rounds.
        chosen.pointSizeTenths = 105;
        return FontDialogResult::Ok;
    }
    bool cancel = false;
    std::string seenFace;
    int seenHeight = 0;
};

TEST_F(PreferencesTest, SelectFontReplacesFaceAndTruncatedSize)
{
    FixedFont chooser;
    // The chooser is a global setting and this one lives on the stack, so the previous one is put
    // back at the end. Do not add an ASSERT in between: its early return would leave the pointer
    // to a dead object.
    FontDialogChooser* previous = SetFontDialogChooser(&chooser);
    auto dialog = Open();
    FileManagerPage* page = dialog->FileManager();
    chooser.cancel = true;
    Find<QPushButton>(page, 1034)->click();
    EXPECT_EQ(Find<QLabel>(page, 1032)->text(), QStringLiteral("MS Sans Serif 8pt"));
    EXPECT_EQ(chooser.seenFace, "MS Sans Serif");
    // 8 points turned into pixels, rounded up and made negative. At 96 dpi that is (768 + 71) / 72
    // = 11, so -11.
    EXPECT_EQ(chooser.seenHeight, -((8 * page->logicalDpiY() + 71) / 72));
    chooser.cancel = false;
    Find<QPushButton>(page, 1034)->click();
    EXPECT_EQ(Find<QLabel>(page, 1032)->text(), QStringLiteral("Arial 10pt"));
    page->Store(m_settings);
    EXPECT_EQ(m_settings.FileManager.FontName, "Arial");
    EXPECT_EQ(m_settings.FileManager.FontSize, 10);
    SetFontDialogChooser(previous);
}

TEST(FontDialog, TheQtDialogOffersNoEffectsAndCancelChangesNothing)
{
    bool effectsHidden = false;
    bool sawDialog = false;
    int effectsGroups = 0;
    // RunFontDialog() does not return until the dialog closes, so the checks are queued beforehand
    // and run inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        sawDialog = dialog != nullptr;
        if (dialog == nullptr) return;
        // Starts as true and turns false at the first visible Effects group. As it would stay true
        // with no such group, effectsGroups is counted and must be 1.
        effectsHidden = true;
        for (QGroupBox* group : dialog->findChildren<QGroupBox*>()) {
            if (group->title() == QStringLiteral("Effects")) {
                ++effectsGroups;
                effectsHidden = effectsHidden && group->isHidden();
            }
        }
        // Ends the modal loop; without it the test would hang.
        dialog->reject();
    });
    FontDescription initial;
    initial.faceName = "MS Sans Serif";
    initial.height = -11;
    FontDescription result;
    result.faceName = "unchanged";
    EXPECT_EQ(RunFontDialog(nullptr, &initial, result), FontDialogResult::Cancel);
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(effectsGroups, 1);
    EXPECT_TRUE(effectsHidden);
    EXPECT_EQ(result.faceName, "unchanged");
}

TEST_F(PreferencesTest, EnterActsAsOkAndEscapeAsCancel)
{
    for (const bool enter : {true, false}) {
        // A new dialog for each key, since the first one is closed by the key press.
        auto dialog = Open();
        QTest::keyClick(dialog.get(), enter ? Qt::Key_Return : Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), enter ? QDialog::Accepted : QDialog::Rejected);
    }
}

}  // namespace
}  // namespace kelmar
