/*
 * Connects archive windows to the application's document types and supplies what those windows
 * need from the running program. A factory opens a ZIPDOC inside a SPLITTER and returns an
 * ArchiveChild, through which the application later reads the path, rereads the archive or adds a
 * file. The child does not keep the window alive; it watches it and gives empty results once it is
 * gone. ArchiveWindowServices installs program-wide hooks for dialogs, resources and comments, and
 * its destructor takes them out again.
 */
#include "shell/archivewindows.h"

#include "archive/operations.h"
#include "archive/widgets/filedialogs.h"
#include "archive/widgets/qtarchivedialogs.h"
#include "archive/zipdoc.h"
#include "archivewin/widgets/splitter.h"
#include "host/resources.h"

#include <QGuiApplication>
#include <QPointer>
#include <QResource>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace kelmar {
namespace {

// The resources built into the program: ":/TYPE/NAME", stored uncompressed so that their bytes
// can be handed out as they are.
std::optional<std::string_view> BuiltInResource(const std::string& type, const std::string& name)
{
    const QResource resource(QString::fromStdString(":/" + type + "/" + name));
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression) return std::nullopt;
    // The view points at the data built into the program, not into the local QResource, so it
    // stays valid after this function returns.
    return std::string_view(reinterpret_cast<const char*>(resource.data()), static_cast<std::size_t>(resource.size()));
}

// The window can be destroyed before this object, so each method that uses the document checks
// m_frame first.
class ArchiveChild : public ChildDocument {
public:
    ArchiveChild(DocumentKind kind, SPLITTER* frame) : m_kind(kind), m_frame(frame) {}

    DocumentKind Kind() const override { return m_kind; }
    QMdiSubWindow* Window() const override { return m_frame; }
    std::string PathName() const override { return m_frame ? m_frame->document().PathName() : std::string(); }
    void SetPathName(const std::string& path) override
    {
        if (m_frame) m_frame->document().SetPathName(path, true);
    }
    void Reread() override
    {
        if (!m_frame) return;
        ZIPDOC& doc = m_frame->document();
        // The tree is rebuilt before the views are told, as they would otherwise show the old
        // contents again.
        RebuildTree(doc, doc.PathName());
        doc.UpdateAllViews(nullptr, 0);
    }
    // True only when AddFiles reports exactly one file, which is the number requested. A missing
    // window, or no options from MultiVolumeAddOptions, gives false before anything is added.
    bool AddFile(const std::string& path, bool storeFullPath) override
    {
        if (!m_frame) return false;
        ZIPDOC& doc = m_frame->document();
        const auto options = MultiVolumeAddOptions(doc);
        if (!options) return false;
        // Splits at the last backslash: C:\DATA\NOTE.TXT gives the directory C:\DATA and the name
        // NOTE.TXT. Without a backslash the directory is empty and the whole text is the name.
        const auto slash = path.find_last_of('\\');
        AddFilesRequest request;
        request.archivePath = doc.PathName();
        request.sourceDirectory = slash == std::string::npos ? std::string() : path.substr(0, slash);
        request.names = {slash == std::string::npos ? path : path.substr(slash + 1)};
        request.noPaths = !storeFullPath;
        request.multiVolumeOptions = *options;
        request.parentWindow = m_frame.data();
        return AddFiles(request) == 1;
    }
    void SettingsChanged() override
    {
        if (m_frame) m_frame->document().SettingsChanged();
    }

private:
    DocumentKind m_kind;
    // Becomes null by itself when Qt destroys the window.
    QPointer<SPLITTER> m_frame;
};

class ArchiveFactory : public ChildWindowFactory {
public:
    ArchiveFactory(DocumentKind kind, ZipDocumentType type) : m_kind(kind), m_type(type) {}

    std::unique_ptr<ChildDocument> Open(QMdiArea* area, const std::string& path) override
    {
        // An empty path means a new document. The path is captured by reference, so the callback
        // may run only while Open is still running.
        auto open = [&path](ZIPDOC& doc) { return path.empty() ? doc.OnNewDocument() : doc.OnOpenDocument(path); };
        SPLITTER* frame = SPLITTER::OpenArchiveWindow(area, std::make_unique<ZIPDOC>(m_type), open);
        if (frame == nullptr) return nullptr;
        return std::make_unique<ArchiveChild>(m_kind, frame);
    }

private:
    DocumentKind m_kind;
    ZipDocumentType m_type;
};

}  // namespace

std::unique_ptr<ChildWindowFactory> MakeArchiveWindowFactory(DocumentKind kind)
{
    // Each kind other than SelfExtracting is opened as a plain archive, while the factory still
    // reports the kind it was given.
    const ZipDocumentType type =
        kind == DocumentKind::SelfExtracting ? ZipDocumentType::SelfExtracting : ZipDocumentType::Archive;
    return std::make_unique<ArchiveFactory>(kind, type);
}

std::optional<std::string> ChooseFileToOpen(QWidget* parent, const std::string& title,
                                            const std::string& initialDosDirectory,
                                            const std::vector<std::string>& filters)
{
    ArchiveFileDialog dialog(parent, QString::fromStdString(title), initialDosDirectory);
    dialog.setFileMode(QFileDialog::ExistingFile);
    QStringList nameFilters;
    for (const std::string& filter : filters) nameFilters << QString::fromStdString(filter);
    dialog.setNameFilters(nameFilters);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    std::string path = dialog.DosSelectedPath();
    // An empty path is treated like a cancelled dialog, so a returned path is never empty.
    if (path.empty()) return std::nullopt;
    return path;
}

// Defined here so that the header needs no QtArchiveDialogs. The destructor must stay in this file
// too, because unique_ptr needs the complete type to delete it.
struct ArchiveWindowServices::Dialogs {
    explicit Dialogs(QWidget* mainWindow) : qt(mainWindow) {}
    QtArchiveDialogs qt;
};

ArchiveWindowServices::ArchiveWindowServices(QWidget* mainWindow) : m_dialogs(std::make_unique<Dialogs>(mainWindow))
{
    SetArchiveDialogs(&m_dialogs->qt);
    host::SetResourceLoader(BuiltInResource);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        SetScreenDotsPerInch(static_cast<int>(screen->logicalDotsPerInchY()));
    // Stands in for the private message 0x465: the comment is shown once the opening is done.
    SetShowCommentsPoster([mainWindow](ZIPDOC* document) {
        // A zero timer fires once control returns to the event loop. With mainWindow as its
        // context, the call is dropped if that window is destroyed first.
        QTimer::singleShot(0, mainWindow, [document] {
            const auto& open = OpenArchiveDocuments();
            // The document may have been closed in the meantime, so the pointer is only compared
            // with the open documents and not used until it is found there.
            if (std::find(open.begin(), open.end(), document) != open.end()) document->OnComments();
        });
    });
}

ArchiveWindowServices::~ArchiveWindowServices()
{
    // This runs before m_dialogs is destroyed, so the registered pointer is cleared while its
    // object still exists.
    SetArchiveDialogs(nullptr);
    SetShowCommentsPoster(nullptr);
    host::SetResourceLoader({});
}

}  // namespace kelmar
