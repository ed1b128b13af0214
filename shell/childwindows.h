#pragma once

// The shell's view of its MDI child windows: the three document types and, for every open
// window, an adapter to its document. The window kinds plug in here (archive and self-extracting
// windows, file manager windows); a kind without a factory has its commands disabled.

#include "shell/registration.h"

#include <memory>
#include <string>
#include <vector>

class QMdiArea;
class QMdiSubWindow;

namespace kelmar {

enum class DocumentKind { Archive, SelfExtracting, FileManager };

// One open window's document, as the application object needs it.
class ChildDocument {
public:
    virtual ~ChildDocument() = default;
    virtual DocumentKind Kind() const = 0;
    virtual QMdiSubWindow* Window() const = 0;

    // Archives: the archive's path; set it again (rebuilds the title, first in the recent list);
    // read the archive again and refresh all views (after a drop).
    virtual std::string PathName() const { return {}; }
    virtual void SetPathName(const std::string&) {}
    virtual void Reread() {}
    // Adds a file with the add operation (files dropped on the main window); false on failure.
    virtual bool AddFile(const std::string&, bool /*storeFullPath*/) { return false; }
    // Both kinds: the preferences changed.
    virtual void SettingsChanged() {}
    // File manager windows: the current path ("c:\\" for a root), moving by path, update hints.
    virtual std::string CurrentPath() const { return {}; }
    virtual void GoToPath(const std::string&) {}
    virtual void UpdateAllViews(int) {}
};

// Creates a document with its frame and views inside the MDI area.
class ChildWindowFactory {
public:
    virtual ~ChildWindowFactory() = default;
    // path empty: a new document (New Archive, New Ostrel Manager); otherwise the file is opened.
    // nullptr when the document could not be made or opened (it is destroyed again).
    virtual std::unique_ptr<ChildDocument> Open(QMdiArea* area, const std::string& path) = 0;
};

struct DocumentType {
    int resource = 0;
    DocumentKind kind = DocumentKind::Archive;
    DocumentTypeStrings strings;
    ChildWindowFactory* factory = nullptr;  // not owned; null while the kind does not exist
};

// The three types in registration order: archive (3), self-extracting (6), file manager (5).
std::vector<DocumentType> StandardDocumentTypes();

}  // namespace kelmar
