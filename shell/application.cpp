/*
 * Owns the open documents and carries out requests to open, drop, refresh and close them. A file
 * travels from OpenDocument through OpenWithType to the factory of its type, and Adopt takes the
 * resulting document and ties its life to its MDI window. Documents can be opened only after
 * SetFactory and CreateMainFrame have run. A drop is a series of OpenDocument calls between
 * BeginDrop and EndDrop that share a target archive and the user's last answer. The object also
 * registers itself as the program's AppServices.
 */
#include "shell/application.h"

#include "archive/zipdoc.h"
#include "bridge/overwritequestion.h"
#include "host/drives.h"
#include "host/filestat.h"
#include "host/ini.h"
#include "host/inipath.h"
#include "host/prompter.h"
#include "host/textcase.h"
#include "strings/commandids.h"
#include "strings/stringtable.h"
#include "shell/help.h"
#include "shell/mainframe.h"
#include "shell/startup.h"
#include "shell/toolbarex.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

namespace kelmar {
namespace {

constexpr const char* kExeMarker = ".\n\n\n";

bool SamePathNoCase(const std::string& a, const std::string& b)
{
    return host::AsciiLower(a) == host::AsciiLower(b);
}

// The type that opens a file by its extension: ".exe" self-extracting, anything else archive.
DocumentKind KindForFile(const std::string& path)
{
    return IsSelfExtractingName(path) ? DocumentKind::SelfExtracting : DocumentKind::Archive;
}

std::string InDisplayCase(const std::string& text)
{
    return host::InLetterCase(text, CurrentSettings().General.NameCase);
}

}  // namespace

KelmarApplication::KelmarApplication(std::string iniPath, std::string programPath)
    : m_iniPath(std::move(iniPath)), m_programPath(std::move(programPath)), m_types(StandardDocumentTypes())
{
    m_qtOpenFileChooser = [this](const std::string& title, const std::string& directory,
                                 const std::vector<std::string>& filters) {
        return AskOpenFileWithQt(title, directory, filters);
    };
    m_recent.Load(m_iniPath);
    // Registered last, when the recent files are already loaded.
    SetAppServices(this);
}

KelmarApplication::~KelmarApplication()
{
    // The documents go first, while the services are still registered and the other members still
    // exist, so their destructors can rely on both.
    m_documents.clear();
    // Another object may have been registered since; only this one's own registration is
    // withdrawn.
    if (GetAppServices() == this) SetAppServices(nullptr);
}

// Only the pointer is stored, so the factory must outlive its use here. A kind missing from the
// table is ignored.
void KelmarApplication::SetFactory(DocumentKind kind, ChildWindowFactory* factory)
{
    for (DocumentType& type : m_types) {
        if (type.kind == kind) type.factory = factory;
    }
}

// The pointer leads into m_types; it is null for a kind the table lacks.
const DocumentType* KelmarApplication::TypeOf(DocumentKind kind) const
{
    for (const DocumentType& type : m_types) {
        if (type.kind == kind) return &type;
    }
    return nullptr;
}

bool KelmarApplication::HasFactory(DocumentKind kind) const
{
    const DocumentType* type = TypeOf(kind);
    return type != nullptr && type->factory != nullptr;
}

MAINFRAME* KelmarApplication::CreateMainFrame()
{
    m_frame = new MAINFRAME(this, m_iniPath);
    m_frame->RestoreWindowPlacement();
    const SETTINGS& settings = CurrentSettings();
    SetToolTipsEnabled(settings.General.ToolTips);
    m_frame->ShowToolBar(settings.General.ToolBar);
    m_frame->ShowStatusBar(settings.General.ParentStatusBar);
    m_frame->SetCloseQuery([this] { return QueryClose(); });
    // A window that belongs to no document does not count as an archive window.
    m_frame->SetArchiveWindowTest([this](QMdiSubWindow* window) {
        ChildDocument* doc = DocumentOf(window);
        return doc != nullptr && doc->Kind() != DocumentKind::FileManager;
    });
    connect(m_frame, &MAINFRAME::filesDropped, this, [this](const QStringList& hostPaths) {
        std::vector<std::string> paths;
        for (const QString& p : hostPaths) {
            // A dropped host path with no DOS form is left out without a message.
            if (auto dos = host::HostToDos(p.toStdString())) paths.push_back(*dos);
        }
        DropFiles(paths);
    });
    // The recent files were loaded before there was a frame to show them, so they are handed over
    // now.
    RecentFilesChanged();
    return m_frame;
}

void KelmarApplication::RegisterDocumentTypes()
{
    const std::string regDat = host::RegDatPathBeside(m_iniPath);
    for (const DocumentType& type : m_types) RegisterDocumentType(regDat, type.strings, m_programPath);
}

// An empty name means no file and becomes an empty list.
void KelmarApplication::OpenStartupWindows(const std::string& commandLineFile)
{
    OpenStartupWindows(commandLineFile.empty() ? std::vector<std::string>() : std::vector<std::string>{commandLineFile},
                       std::nullopt);
}

// Opens in a fixed order: restored file managers, archives of the last session, the requested
// directory, then the files of the command line, which therefore come last.
void KelmarApplication::OpenStartupWindows(const std::vector<std::string>& commandLineFiles,
                                           const std::optional<std::string>& fileManagerDirectory)
{
    if (HasFactory(DocumentKind::FileManager)) {
        // One file manager opens when the INI file has no count. A large count is capped, and zero
        // or a negative one opens none.
        const int count = std::min(host::IniReadInt(m_iniPath, "General", "FileManagers", 1), kMostRestoredWindows);
        // Each restored window reads the directory of its own section; the directory the
        // previous one showed would otherwise take precedence.
        for (int i = 0; i < count; ++i) {
            m_nextFileManagerDirectory.clear();
            NewDocument(DocumentKind::FileManager);
        }
    }
    if (CurrentSettings().General.OpenArchs) {
        // Lives to the end of this block, so it covers the reopening of these archives and not the
        // command-line files below.
        RestoringArchives restoring;
        const auto archives = ArchivesToReopen(
            m_iniPath, [](char letter) { return host::IsRemovableDrive(letter); },
            [](const std::string& path) { return host::PathExists(path); });
        for (const std::string& path : archives) OpenWithType(KindForFile(path), path);
    }
    if (fileManagerDirectory) OpenFileManagerAt(*fileManagerDirectory);
    for (const std::string& file : commandLineFiles) {
        // Empty names and files that don't exist are skipped silently.
        if (!file.empty() && host::PathExists(file)) OpenWithType(KindForFile(file), file);
    }
}

// Takes ownership of the document. A null one, which is how a factory reports failure, gives
// false, and the callers pass that on.
bool KelmarApplication::Adopt(std::unique_ptr<ChildDocument> document)
{
    if (!document) return false;
    if (QMdiSubWindow* window = document->Window()) {
        // Found by identity: while the window is being destroyed it is no longer its frame
        // class, so asking the documents for their windows would downcast a dying object.
        ChildDocument* child = document.get();
        // From here on, destroying the window removes its document. The captured child is only
        // compared as an address and never dereferenced, so it does no harm if the document is
        // already gone.
        connect(window, &QObject::destroyed, this, [this, child] {
            auto it = std::find_if(m_documents.begin(), m_documents.end(),
                                   [child](const auto& d) { return d.get() == child; });
            if (it != m_documents.end()) {
                // Cleared before the erase, or a drop in progress would go on using a deleted
                // document; the next dropped file then starts a new archive.
                if (m_dropTarget == it->get()) m_dropTarget = nullptr;
                m_documents.erase(it);
            }
        });
    }
    m_documents.push_back(std::move(document));
    return true;
}

// Opens a document with an empty path. Unlike OpenWithType, it tells the user when the type, its
// factory or the frame is missing.
bool KelmarApplication::NewDocument(DocumentKind kind)
{
    const DocumentType* type = TypeOf(kind);
    if (type == nullptr || type->factory == nullptr || m_frame == nullptr) {
        host::MessageBox(ResourceString(IDS_FAILED_EMPTY_DOCUMENT));
        return false;
    }
    return Adopt(type->factory->Open(m_frame->MdiArea(), {}));
}

bool KelmarApplication::OpenWithType(DocumentKind kind, const std::string& path)
{
    const DocumentType* type = TypeOf(kind);
    if (type == nullptr || type->factory == nullptr || m_frame == nullptr) return false;
    return Adopt(type->factory->Open(m_frame->MdiArea(), path));
}

ChildDocument* KelmarApplication::DocumentOf(QMdiSubWindow* window) const
{
    for (const auto& doc : m_documents) {
        if (doc->Window() == window) return doc.get();
    }
    return nullptr;
}

// The result is grouped in the order of kinds, and within a kind in the order of opening. The
// pointers stay owned by m_documents, so closing a window while walking the result leaves a
// dangling entry.
std::vector<ChildDocument*> KelmarApplication::DocumentsOf(std::initializer_list<DocumentKind> kinds) const
{
    std::vector<ChildDocument*> result;
    for (DocumentKind kind : kinds) {
        for (const auto& doc : m_documents) {
            if (doc->Kind() == kind) result.push_back(doc.get());
        }
    }
    return result;
}

ChildDocument* KelmarApplication::FindOpenArchive(const std::string& path) const
{
    for (ChildDocument* doc : DocumentsOf({DocumentKind::Archive, DocumentKind::SelfExtracting})) {
        if (host::SameFile(doc->PathName(), path)) return doc;
    }
    return nullptr;
}

std::vector<std::string> KelmarApplication::OpenArchivePaths() const
{
    std::vector<std::string> paths;
    for (ChildDocument* doc : DocumentsOf({DocumentKind::Archive, DocumentKind::SelfExtracting}))
        paths.push_back(doc->PathName());
    return paths;
}

void KelmarApplication::CloseArchiveWindow(const std::string& path)
{
    // Deleting the window is enough: its destroyed signal makes the handler set in Adopt erase the
    // document.
    if (ChildDocument* doc = FindOpenArchive(path)) delete doc->Window();
}

// Returns true only when a new window was opened. An archive that is already open is activated
// with a beep instead and gives false, as does a dropped file that was merely added to an archive.
bool KelmarApplication::OpenDocument(const std::string& path)
{
    if (m_frame != nullptr && m_frame->isMinimized()) m_frame->showNormal();
    if (ChildDocument* open = FindOpenArchive(path)) {
        if (QMdiSubWindow* window = open->Window()) {
            m_frame->MdiArea()->setActiveSubWindow(window);
            window->showNormal();
            if (window->widget() != nullptr) window->widget()->setFocus();
        }
        QApplication::beep();
        return false;
    }
    // Outside a drop every file gets its own window. During a drop only files that m_isArchiveFile
    // accepts do; without that test, all of them go to OpenDroppedFile.
    if (!m_dropMode || (m_isArchiveFile && m_isArchiveFile(path))) {
        const bool opened = OpenWithType(KindForFile(path), path);
        return opened;
    }
    return OpenDroppedFile(path);
}

// Gathers dropped files that are not archives into one new archive. With A, B and C dropped, A
// creates the archive unasked, B brings up the question, and after "yes to all" C is added without
// another one.
bool KelmarApplication::OpenDroppedFile(const std::string& path)
{
    // The answer lasts until EndDrop, so one Cancel skips the remaining files of this kind;
    // dropped archives still open.
    if (m_dropAnswer == kDropAnswerCancel) return false;
    if (m_dropTarget == nullptr) {
        std::string target = path;
        // "SETUP.EXE" becomes "SETUP" followed by the marker; both endings are four characters
        // long.
        if (IsSelfExtractingName(target)) target = target.substr(0, target.size() - 4) + kExeMarker;
        const std::size_t before = m_documents.size();
        OpenWithType(DocumentKind::Archive, target);
        // OpenWithType doesn't hand back the document, so a grown list shows that it succeeded,
        // and the new document is the last one.
        m_dropTarget = m_documents.size() > before ? m_documents.back().get() : nullptr;
        if (m_dropTarget == nullptr) return false;
        m_dropTarget->SetPathName(m_newDropArchivePath);
        // The document now goes by m_newDropArchivePath, so the name it was opened under must not
        // remain among the recent files.
        RemoveFromRecentFiles(target);
        return true;
    }
    if (m_dropAnswer != kDropAnswerYesToAll) {
        const std::string text = "Add file:\t" + InDisplayCase(path) + " to archive " + m_dropTarget->PathName() + "?";
        m_dropAnswer = AskOverwriteQuestion(m_frame, true, m_droppedCount - 1 > 0, text, "Dropping Non-ZIP files");
    }
    if (m_dropAnswer == kDropAnswerYes || m_dropAnswer == kDropAnswerYesToAll)
        m_dropTarget->AddFile(path, CurrentSettings().Archive.StoreFullPath);
    return false;
}

void KelmarApplication::BeginDrop(int count)
{
    m_dropMode = true;
    m_droppedCount = count;
    // "No" is the neutral start: it neither skips the files, as Cancel would, nor adds them
    // unasked.
    m_dropAnswer = kDropAnswerNo;
    m_dropTarget = nullptr;
}

void KelmarApplication::EndDrop()
{
    m_dropMode = false;
    m_droppedCount = 0;
    m_dropAnswer = kDropAnswerNo;
    m_dropTarget = nullptr;
}

// Brackets the whole drop. Without EndDrop, a file opened later from elsewhere would still be
// treated as dropped.
void KelmarApplication::DropFiles(const std::vector<std::string>& paths)
{
    if (paths.empty()) return;
    BeginDrop(static_cast<int>(paths.size()));
    for (const std::string& path : paths) OpenDocument(path);
    // One reread after the last file covers all the additions. There is no target when only
    // archives were dropped.
    if (m_dropTarget != nullptr) m_dropTarget->Reread();
    EndDrop();
}

void KelmarApplication::AddToRecentFiles(const std::string& path)
{
    m_recent.Add(path);
    RecentFilesChanged();
}

void KelmarApplication::RemoveFromRecentFiles(const std::string& path)
{
    m_recent.Remove(path, m_iniPath);
    RecentFilesChanged();
}

void KelmarApplication::RecentFilesChanged()
{
    // The list can change before the frame exists; CreateMainFrame then passes it on.
    if (m_frame != nullptr) m_frame->SetRecentFiles(m_recent.Entries());
}

// Moves only file managers already on the same drive: "C:\WORK" sends each window on C to "\WORK"
// and leaves those on D where they are.
void KelmarApplication::ShowDirectoryInFileManagers(const std::string& path)
{
    if (path.size() < 2) return;
    const char drive = host::AsciiLower(path[0]);
    for (ChildDocument* doc : DocumentsOf({DocumentKind::FileManager})) {
        const std::string current = doc->CurrentPath();
        if (current.empty() || host::AsciiLower(current[0]) != drive) continue;
        doc->GoToPath(path.substr(2));
        doc->UpdateAllViews(2);
    }
}

void KelmarApplication::OpenFileManagerAt(const std::string& directory)
{
    // A new file manager window starts in the remembered directory.
    SetNextFileManagerDirectory(directory);
    NewDocument(DocumentKind::FileManager);
}

// Touches only windows showing exactly this directory, ignoring case. Without reread their views
// are updated but the directory is not read again.
void KelmarApplication::RefreshFileManagers(const std::string& directory, bool reread)
{
    for (ChildDocument* doc : DocumentsOf({DocumentKind::FileManager})) {
        if (!SamePathNoCase(doc->CurrentPath(), directory)) continue;
        // GoToPath gets the path without its drive: "C:\WORK" gives "\WORK", and a bare "C:" gives
        // the root.
        if (reread) doc->GoToPath(directory.size() > 2 ? directory.substr(2) : std::string("\\"));
        doc->UpdateAllViews(0);
    }
}

void KelmarApplication::ShowHelpTopic(std::uint32_t context)
{
    ShowHelp(QCoreApplication::applicationDirPath().toStdString(), context);
}

void KelmarApplication::RereadArchive(const std::string& archivePath)
{
    if (ChildDocument* doc = FindOpenArchive(archivePath)) doc->Reread();
}

bool KelmarApplication::QueryClose()
{
    // A refusal keeps the program open, and nothing has been written yet.
    if (m_launchWatcher != nullptr && !m_launchWatcher->CheckBeforeClosing()) return false;
    // OpenStartupWindows reads this count at the next start to restore as many file managers.
    host::IniWriteString(m_iniPath, "General", "FileManagers", std::to_string(m_fileManagerWindows));
    host::IniWriteString(m_iniPath, "General", "OpenArchives", std::to_string(m_archiveWindows));
    return true;
}

void KelmarApplication::ExitInstance()
{
    if (m_launchWatcher != nullptr) m_launchWatcher->ForgetAll();
    m_recent.Save(m_iniPath);
}

void KelmarApplication::FileManagerSettingsChanged()
{
    for (ChildDocument* doc : DocumentsOf({DocumentKind::FileManager})) doc->SettingsChanged();
}

void KelmarApplication::ArchiveTitlesChanged()
{
    // Each path is set again unchanged, only for what SetPathName does with it.
    for (ChildDocument* doc : DocumentsOf({DocumentKind::Archive, DocumentKind::SelfExtracting}))
        doc->SetPathName(doc->PathName());
}

void KelmarApplication::ArchiveSettingsChanged()
{
    for (ChildDocument* doc : DocumentsOf({DocumentKind::Archive, DocumentKind::SelfExtracting}))
        doc->SettingsChanged();
}

void KelmarApplication::EnableToolTips(bool enable)
{
    SetToolTipsEnabled(enable);
    // Switching tips off must also end tracking already under way.
    if (!enable) CToolBarEx::CancelTracking();
}

void KelmarApplication::ShowToolBar(bool show)
{
    if (m_frame != nullptr) m_frame->ShowToolBar(show);
}

void KelmarApplication::ShowStatusBar(bool show)
{
    if (m_frame != nullptr) m_frame->ShowStatusBar(show);
}

void KelmarApplication::BringToFront()
{
    if (m_frame == nullptr) return;
    if (m_frame->isMinimized()) m_frame->showNormal();
    m_frame->show();
    m_frame->raise();
    m_frame->activateWindow();
    // An open modal dialog blocks the frame, so it is raised after it; left behind the frame, it
    // would make the program seem stuck.
    if (QWidget* popup = QApplication::activeModalWidget(); popup != nullptr && popup != m_frame) {
        popup->raise();
        popup->activateWindow();
    }
}

void KelmarApplication::OpenFromShell(const QString& dosPath)
{
    // Goes through OpenDocument, so an archive that is already open is activated and not opened
    // twice.
    OpenDocument(dosPath.toStdString());
}

void KelmarApplication::OpenFileManagerFromShell(const QString& dosDirectory)
{
    OpenFileManagerAt(dosDirectory.toStdString());
}

}  // namespace kelmar
