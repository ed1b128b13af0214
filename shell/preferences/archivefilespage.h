/*
 * Declares the page that edits the archive preferences, with its limits and the pointers to the
 * controls that Load, Store and ValidateControls share.
 */
#pragma once

// Archive Files page (117): the [Archive] preferences.

#include "shell/preferences/preferencepage.h"

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QLineEdit;

namespace kelmar {

class ValueScroller;

class ArchiveFilesPage : public PreferencePage {
    Q_OBJECT
public:
    // Counted in UTF-16 units, as QLineEdit and QString count them.
    static constexpr int kMaxPattern = 128;
    static constexpr int kNameCodePageControl = 1300;
    explicit ArchiveFilesPage(QWidget* parent = nullptr);

    void Load(const SETTINGS& settings) override;
    void Store(SETTINGS& settings) override;

    ValueScroller* Compression() const { return m_compression; }
    // The Include and Exclude lengths are within bounds, else the platform's length message.
    bool ValidateControls();
    // This is more than a query: a pattern that is too long brings up a message box and moves the
    // focus.
    bool AcceptsOk() override { return ValidateControls(); }

private:
    QButtonGroup* AddOverwriteGroup(QGridLayout* grid, int column, const char* title, const RadioText (&radios)[4]);

    // These pointers have no initial value; the constructor sets them all, and no method may read
    // them earlier.
    QButtonGroup* m_addOverwrite;
    QButtonGroup* m_extractOverwrite;
    QButtonGroup* m_deletion;
    QButtonGroup* m_storePath;
    QLineEdit* m_include;
    QLineEdit* m_exclude;
    ValueScroller* m_compression;
    QComboBox* m_nameCodePage;
};

}  // namespace kelmar
