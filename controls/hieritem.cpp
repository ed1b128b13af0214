/*
 * Builds the rows of the list, cuts a row's text into column fields and picks its icon from the
 * folder, child, open and encrypted flags.
 */
#include "controls/hieritem.h"

#include <utility>

namespace kelmar {

HIERITEM::HIERITEM(std::string text_, int level_, void* data_, bool isFolder_, bool hasChildren_, bool isOpen_,
                   bool hasNextSibling_, bool isEncrypted_)
    : text(std::move(text_)),
      level(static_cast<int16_t>(level_)),
      isFolder(isFolder_),
      hasNextSibling(hasNextSibling_),
      hasChildren(hasChildren_),
      isOpen(isOpen_),
      isEncrypted(isEncrypted_),
      data(data_)
{
}

// The fields are views into `text`, which must outlive them. "|a||b" gives "a" and "b", so an
// empty field moves the later ones one column left.
std::vector<std::string_view> SplitHierFields(std::string_view text)
{
    std::vector<std::string_view> fields;
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && text[pos] == '|') ++pos;
        if (pos == text.size()) break;
        size_t end = text.find('|', pos);
        if (end == std::string_view::npos) end = text.size();
        fields.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    return fields;
}

HierIconKind IconKindOf(const HIERITEM& item)
{
    // For a folder isEncrypted makes no difference.
    if (item.isFolder) {
        if (!item.hasChildren) return kHierIconFolder;
        return item.isOpen ? kHierIconFolderOpen : kHierIconFolderPlus;
    }
    return item.isEncrypted ? kHierIconLocked : kHierIconDocument;
}

}  // namespace kelmar
