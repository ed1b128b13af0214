/*
 * Connects file manager windows to the shell's document interface, and the file operations to the
 * shell's open archives. The factory opens a splitter window and wraps it in a FileManagerChild,
 * which forwards calls to that window's document. In the other direction,
 * FileManagerWindowServices installs an adapter through SetOpenArchives that asks the application
 * object, which therefore has to outlive it.
 */
#include "shell/filemanagerwindows.h"

#include "filemgr/fmdoc.h"
#include "filemgr/openarchives.h"
#include "filemgr/widgets/fmsplitter.h"
#include "shell/application.h"

#include <QPointer>

namespace kelmar {
namespace {

class FileManagerChild : public ChildDocument {
public:
    explicit FileManagerChild(FMSPLITTER* frame) : m_frame(frame) {}

    DocumentKind Kind() const override { return DocumentKind::FileManager; }
    QMdiSubWindow* Window() const override { return m_frame; }
    void SettingsChanged() override
    {
        if (m_frame) m_frame->document()->OnSettingsChanged();
    }
    std::string CurrentPath() const override { return m_frame ? m_frame->document()->CurrentPath() : std::string(); }
    void GoToPath(const std::string& path) override
    {
        if (m_frame) m_frame->document()->GoToPath(path);
    }
    void UpdateAllViews(int hint) override
    {
        if (!m_frame) return;
        FMDOC* doc = m_frame->document();
        // A complete refresh reads the current directory's files again: the directory pane
        // re-reads a subdirectory's files when it rebuilds, but not the root's.
        if (hint == hintReload && doc->Current() != nullptr) {
            doc->Current()->RemoveChildren(kReadFiles);
            doc->Current()->ReadChildren(kReadFiles, true);
        }
        // Views are told last, after any rereading, so that they work from the new files. Hints
        // other than hintReload come straight here.
        doc->UpdateAllViews(nullptr, hint);
    }

private:
    // Becomes null when Qt destroys the window. The adapter may outlive it: Window() then returns
    // null, CurrentPath() is empty and the other calls do nothing.
    QPointer<FMSPLITTER> m_frame;
};

class FileManagerFactory : public ChildWindowFactory {
public:
    // The path is ignored; a caller that wants a certain directory uses GoToPath on the result.
    std::unique_ptr<ChildDocument> Open(QMdiArea* area, const std::string&) override
    {
        FMSPLITTER* frame = OpenFileManagerWindow(area);
        if (frame == nullptr) return nullptr;
        return std::make_unique<FileManagerChild>(frame);
    }
};

}  // namespace

std::unique_ptr<ChildWindowFactory> MakeFileManagerWindowFactory()
{
    return std::make_unique<FileManagerFactory>();
}

// Keeps no list of its own: each call goes to the application, so archives opened or closed
// meanwhile are accounted for.
struct FileManagerWindowServices::Archives : OpenArchives {
    explicit Archives(KelmarApplication& application) : app(application) {}
    std::vector<std::string> OpenArchivePaths() const override { return app.OpenArchivePaths(); }
    void CloseArchive(const std::string& path) override { app.CloseArchiveWindow(path); }
    KelmarApplication& app;
};

FileManagerWindowServices::FileManagerWindowServices(KelmarApplication& app)
    : m_archives(std::make_unique<Archives>(app))
{
    SetOpenArchives(m_archives.get());
}

FileManagerWindowServices::~FileManagerWindowServices()
{
    // Withdraws only its own adapter, leaving one installed later in place. This runs before
    // m_archives is destroyed, so the registered pointer does not dangle.
    if (GetOpenArchives() == m_archives.get()) SetOpenArchives(nullptr);
}

}  // namespace kelmar
