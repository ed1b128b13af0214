#pragma once

// What the Archive Window and Ostrel Manager pages share: column check boxes, the sort radio
// group whose column buttons follow the check boxes, Reverse Sort, and the list font.

#include "shell/preferences/preferencepage.h"
#include "shell/preferences/preferencerules.h"

#include <span>
#include <string>

class QButtonGroup;
class QLabel;

namespace kelmar {

struct ColumnBox {
    int id;
    const char* text;
    int bit;
};

struct SortButton {
    int id;
    const char* text;
};

class ListPage : public PreferencePage {
    Q_OBJECT
public:
    ListPage(int resource, const SortColumns& columns, std::span<const ColumnBox> boxes,
             std::span<const SortButton> buttons, const char* reverseText, QWidget* parent);

    int SelectedSortButton() const;
    std::string FontName() const { return m_fontName; }
    int FontSize() const { return m_fontSize; }
    // Runs the font selection (the application's font dialog, owned by the page).
    void SelectFont();
    void SetFont(const std::string& name, int size);

protected:
    void LoadList(int display, int sortButton, bool reverse, const std::string& fontName, int fontSize);
    int DisplayFromBoxes() const;
    bool ReverseChecked() const;

private:
    void OnColumnClicked(const ColumnBox& box);
    void ApplyRadios(const SortRadios& choice);
    SortRadios CurrentRadios() const;

    const SortColumns& m_columns;
    std::span<const ColumnBox> m_boxes;
    QButtonGroup* m_sort;
    QLabel* m_fontLabel;
    std::string m_fontName;
    int m_fontSize = 8;
};

}  // namespace kelmar
