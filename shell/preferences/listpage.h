#pragma once

// What the Archive Window and Ostrel Manager pages share: column check boxes, the sort radio
// group whose column buttons follow the check boxes, Reverse Sort, and the list font.

#include "shell/preferences/preferencepage.h"
#include "shell/preferences/preferencerules.h"

#include <span>
#include <string>

class QButtonGroup;
class QGridLayout;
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
    // Display at (0, 0), Sort at (0, 1) over two rows, Font at (1, 0); pages add from row 2.
    QGridLayout* Grid() const { return m_grid; }
    void LoadList(int display, int sortButton, bool reverse, const std::string& fontName, int fontSize);
    int DisplayFromBoxes() const;
    bool ReverseChecked() const;

private:
    void OnColumnClicked(const ColumnBox& box);
    void ApplyRadios(const SortRadios& choice);
    SortRadios CurrentRadios() const;

    const SortColumns& m_columns;
    std::span<const ColumnBox> m_boxes;
    QGridLayout* m_grid;
    QButtonGroup* m_sort;
    QLabel* m_fontLabel;
    std::string m_fontName;
    int m_fontSize = 8;
};

}  // namespace kelmar
