/*
 * Builds the window factories and their services, registers the factories with the application and
 * supplies its file chooser. The application gets plain pointers while m_kinds keeps ownership, so
 * this object must outlive their use.
 */
#include "shell/windowkinds.h"

#include "shell/application.h"
#include "shell/archivewindows.h"
#include "shell/filemanagerwindows.h"

namespace kelmar {

// Members are destroyed in reverse order, so services goes last, after the factories.
struct WindowKinds::Kinds {
    explicit Kinds(QWidget* mainWindow) : services(mainWindow) {}
    ArchiveWindowServices services;
    std::unique_ptr<ChildWindowFactory> archives = MakeArchiveWindowFactory(DocumentKind::Archive);
    std::unique_ptr<ChildWindowFactory> selfExtracting = MakeArchiveWindowFactory(DocumentKind::SelfExtracting);
    std::unique_ptr<ChildWindowFactory> fileManagers = MakeFileManagerWindowFactory();
    std::unique_ptr<FileManagerWindowServices> fileManagerServices;
};

WindowKinds::WindowKinds() = default;
// Defaulted here because unique_ptr needs the complete Kinds to delete it.
WindowKinds::~WindowKinds() = default;

void WindowKinds::Install(KelmarApplication& app, QWidget* mainWindow)
{
    m_kinds = std::make_unique<Kinds>(mainWindow);
    app.SetFactory(DocumentKind::Archive, m_kinds->archives.get());
    app.SetFactory(DocumentKind::SelfExtracting, m_kinds->selfExtracting.get());
    app.SetDialogOpenFileChooser(
        [mainWindow](const std::string& title, const std::string& directory, const std::vector<std::string>& filters) {
            return ChooseFileToOpen(mainWindow, title, directory, filters);
        });
    // Created here because it needs app, which Kinds is not given.
    m_kinds->fileManagerServices = std::make_unique<FileManagerWindowServices>(app);
    app.SetFactory(DocumentKind::FileManager, m_kinds->fileManagers.get());
}

}  // namespace kelmar
