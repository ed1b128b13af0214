#pragma once
// Small pieces shared by the archive operation drivers. Internal to kelmar_archive.

#include "bridge/statusdialog.h"

#include <memory>
#include <string>
#include <string_view>

namespace kelmar {

// The status dialog of one driver: the caller's, or one made here and destroyed with this.
class OperationDialog {
public:
    OperationDialog(StatusDialog* given, WindowHandle parentWindow);
    StatusDialog* get() const { return m_dialog; }
    bool Given() const { return m_given; }
    bool Cancelled() const { return m_dialog != nullptr && m_dialog->IsCancelled(); }
    void SetTexts(const std::string& operation, const std::string& item) const;
    void SetOperationText(const std::string& operation) const;
    void SetItemText(const std::string& item) const;

private:
    std::unique_ptr<StatusDialog> m_own;
    StatusDialog* m_dialog;
    bool m_given;
};

// The last component of a path (after its last backslash, slash or drive colon).
std::string FileNameOf(std::string_view path);
// The text without one leading backslash.
std::string WithoutLeadingBackslash(std::string text);

}  // namespace kelmar
