/*
 * Folds the differences between two settings records into one flag per group of windows, then
 * makes at most one sink call per flag, however many fields of that group changed. CompareSettings
 * only computes, and ApplySettingsChanges acts on the result. The Archive group is not compared,
 * so a change there alone sets no flag.
 */
#include "appcore/settings.h"

namespace kelmar {

SettingsChanges CompareSettings(const SETTINGS& before, const SETTINGS& after)
{
    const FileManagerSettings& fmOld = before.FileManager;
    const FileManagerSettings& fmNew = after.FileManager;
    const ZipSettings& zipOld = before.Zip;
    const ZipSettings& zipNew = after.Zip;
    const GeneralSettings& genOld = before.General;
    const GeneralSettings& genNew = after.General;
    // Both kinds of child window depend on these two fields, so a change in either sets
    // fileManagers and archiveViews together.
    const bool childBarOrCase = genOld.ChildStatusBar != genNew.ChildStatusBar || genOld.NameCase != genNew.NameCase;

    SettingsChanges changes;
    changes.fileManagers = childBarOrCase || fmOld.Display != fmNew.Display || fmOld.Sort != fmNew.Sort ||
                           fmOld.FontName != fmNew.FontName || fmOld.FontSize != fmNew.FontSize ||
                           fmOld.ShowPath != fmNew.ShowPath || fmOld.ShowHiddenFiles != fmNew.ShowHiddenFiles;
    // Kept apart from archiveViews: changing ShowCompSize alone leads to ArchiveTitlesChanged but
    // not to ArchiveSettingsChanged.
    changes.archiveTitles = zipOld.ShowCompSize != zipNew.ShowCompSize ||
                            zipOld.ShowExtractSize != zipNew.ShowExtractSize ||
                            zipOld.ShowCompRatio != zipNew.ShowCompRatio;
    changes.archiveViews = childBarOrCase || zipOld.Display != zipNew.Display || zipOld.Sort != zipNew.Sort ||
                           zipOld.FontName != zipNew.FontName || zipOld.FontSize != zipNew.FontSize ||
                           zipOld.ShowFullPath != zipNew.ShowFullPath;
    changes.toolBar = genOld.ToolBar != genNew.ToolBar;
    changes.statusBar = genOld.ParentStatusBar != genNew.ParentStatusBar;
    return changes;
}

void ApplySettingsChanges(const SETTINGS& before, const SETTINGS& after, SettingsChangeSink& sink)
{
    const SettingsChanges changes = CompareSettings(before, after);
    if (changes.fileManagers) sink.FileManagerSettingsChanged();
    if (changes.archiveTitles) sink.ArchiveTitlesChanged();
    if (changes.archiveViews) sink.ArchiveSettingsChanged();
    // Sent without a comparison, so the sink must accept the same value repeatedly, even when
    // before and after are equal.
    sink.EnableToolTips(after.General.ToolTips);
    if (changes.toolBar) sink.ShowToolBar(after.General.ToolBar);
    if (changes.statusBar) sink.ShowStatusBar(after.General.ParentStatusBar);
}

}  // namespace kelmar
