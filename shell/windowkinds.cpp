#include "shell/windowkinds.h"

#include "shell/application.h"
#include "shell/archivewindows.h"
#include "shell/filemanagerwindows.h"

namespace kelmar {

struct WindowKinds::Kinds {
#if KELMAR_SHELL_ARCHIVE_WINDOWS
    explicit Kinds(QWidget* mainWindow) : services(mainWindow) {}
    ArchiveWindowServices services;
    std::unique_ptr<ChildWindowFactory> archives = MakeArchiveWindowFactory(DocumentKind::Archive);
    std::unique_ptr<ChildWindowFactory> selfExtracting = MakeArchiveWindowFactory(DocumentKind::SelfExtracting);
#else
    explicit Kinds(QWidget*) {}
#endif
#if KELMAR_SHELL_FILE_MANAGER_WINDOWS
    std::unique_ptr<ChildWindowFactory> fileManagers = MakeFileManagerWindowFactory();
    std::unique_ptr<FileManagerWindowServices> fileManagerServices;
#endif
};

WindowKinds::WindowKinds() = default;
WindowKinds::~WindowKinds() = default;

void WindowKinds::Install([[maybe_unused]] KelmarApplication& app, QWidget* mainWindow)
{
    m_kinds = std::make_unique<Kinds>(mainWindow);
#if KELMAR_SHELL_ARCHIVE_WINDOWS
    app.SetFactory(DocumentKind::Archive, m_kinds->archives.get());
    app.SetFactory(DocumentKind::SelfExtracting, m_kinds->selfExtracting.get());
    app.SetDialogOpenFileChooser([mainWindow](const std::string& title, const std::string& directory,
                                              const std::vector<std::string>& filters) {
        return ChooseFileToOpen(mainWindow, title, directory, filters);
    });
#endif
#if KELMAR_SHELL_FILE_MANAGER_WINDOWS
    m_kinds->fileManagerServices = std::make_unique<FileManagerWindowServices>(app);
    app.SetFactory(DocumentKind::FileManager, m_kinds->fileManagers.get());
#endif
}

}  // namespace kelmar
