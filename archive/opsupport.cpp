/*
 * Gives the operation drivers one status dialog to talk to, whether borrowed or their own, and two
 * small path helpers.
 */
#include "archive/opsupport.h"

#include "strings/stringtable.h"

namespace kelmar {

OperationDialog::OperationDialog(StatusDialog* given, WindowHandle parentWindow)
    : m_dialog(given), m_given(given != nullptr)
{
    if (!m_given) {
        // Only a dialog made here is held by m_own and destroyed with this object; a given one
        // stays the caller's.
        m_own = CreateStatusDialog(parentWindow, "Kelmar Status", "");
        m_dialog = m_own.get();
    }
}

void OperationDialog::SetTexts(const std::string& operation, const std::string& item) const
{
    SetOperationText(operation);
    SetItemText(item);
}

void OperationDialog::SetOperationText(const std::string& operation) const
{
    if (m_dialog != nullptr) m_dialog->SetOperationText(operation);
}

void OperationDialog::SetItemText(const std::string& item) const
{
    if (m_dialog != nullptr) m_dialog->SetItemText(item);
}

std::string FileNameOf(std::string_view path)
{
    // "C:\ZIPS\A.ZIP" and "C:A.ZIP" both give "A.ZIP"; a path ending in a separator gives an empty
    // name.
    std::size_t sep = path.find_last_of("\\/:");
    return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

std::string WithoutLeadingBackslash(std::string text)
{
    if (!text.empty() && text.front() == '\\') text.erase(0, 1);
    return text;
}

}  // namespace kelmar
