#pragma once

// What the application object calls for file manager windows.
//
// - New Ostrel Manager (32784) and the windows reopened at start-up:
//   OpenFileManagerWindow(area) (fmsplitter.h); the frame raises and lowers the
//   file manager window count through AppServices and saves its INI values.
// - AppServices::ShowDirectoryInFileManagers: ShowDirectoryInFileManagerDocuments.
// - AppServices::RefreshFileManagers: RefreshFileManagerDocuments.
// - SettingsChangeSink::FileManagerSettingsChanged: FileManagerDocumentsSettingsChanged.
// - Deleting open archives: the shell installs an OpenArchives (core/openarchives.h).

#include "filemgr/fmdoc.h"
#include "filemgr/openarchives.h"
#include "filemgr/widgets/fmsplitter.h"

class QMdiSubWindow;

namespace kelmar {

// The file manager window of an MDI child, or null for another kind.
FMSPLITTER* FileManagerWindowOf(QMdiSubWindow* window);

}  // namespace kelmar
