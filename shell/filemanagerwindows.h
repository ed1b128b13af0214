#pragma once

// File manager ("Ostrel Manager") windows: an FMDOC in an FMSPLITTER, opened through the file
// manager document type. Kept apart from the archive windows: the two layers' headers do not mix.

#include "shell/childwindows.h"

#include <memory>

namespace kelmar {

class KelmarApplication;

std::unique_ptr<ChildWindowFactory> MakeFileManagerWindowFactory();

// Lets the file operations see and close the open archives (before deleting their files);
// installed for its lifetime.
class FileManagerWindowServices {
public:
    explicit FileManagerWindowServices(KelmarApplication& app);
    ~FileManagerWindowServices();
    FileManagerWindowServices(const FileManagerWindowServices&) = delete;
    FileManagerWindowServices& operator=(const FileManagerWindowServices&) = delete;

private:
    struct Archives;
    std::unique_ptr<Archives> m_archives;
};

}  // namespace kelmar
