/*
 * Builds and runs a page of column check boxes, sort radio buttons and a font choice. A radio
 * button's id in the group is also its index in SortColumns, so the button table must follow the
 * same order and cover every index below its button count. LoadList fills the controls, and a
 * click on a column box passes through CurrentRadios, ColumnToggled and ApplyRadios. Sort and
 * column state is read back from the widgets, while the font is kept in members.
 */
#include "shell/preferences/listpage.h"

#include "shell/fontdialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kelmar {

// The page keeps a reference to columns and a view of the boxes table, so both must outlive it;
// buttons is read only during construction.
ListPage::ListPage(int resource, const SortColumns& columns, std::span<const ColumnBox> boxes,
                   std::span<const SortButton> buttons, const char* reverseText, QWidget* parent)
    : PreferencePage(resource, parent), m_columns(columns), m_boxes(boxes)
{
    m_grid = new QGridLayout;
    QGridLayout* grid = m_grid;
    Body()->addLayout(grid);

    auto* display = new QVBoxLayout;
    for (const ColumnBox& box : m_boxes) {
        QCheckBox* check = AddCheck(display, box.id, box.text);
        // clicked is emitted for user clicks but not for setChecked, so LoadList can set the boxes
        // without running this handler.
        connect(check, &QCheckBox::clicked, this, [this, &box] { OnColumnClicked(box); });
    }
    grid->addWidget(AddGroup("Display", display), 0, 0);

    auto* sort = new QVBoxLayout;
    m_sort = new QButtonGroup(this);
    int index = 0;
    for (const SortButton& b : buttons) AddRadio(sort, m_sort, b.id, b.text, index++);
    AddCheck(sort, 1024, reverseText);
    grid->addWidget(AddGroup("Sort", sort), 0, 1, 2, 1);

    auto* font = new QVBoxLayout;
    m_fontLabel = new QLabel(this);
    m_fontLabel->setObjectName(ControlName(1032));
    font->addWidget(m_fontLabel);
    auto* select = new QPushButton(tr("Se&lect Font..."), this);
    select->setObjectName(ControlName(1034));
    select->setAutoDefault(false);
    font->addWidget(select);
    connect(select, &QPushButton::clicked, this, &ListPage::SelectFont);
    grid->addWidget(AddGroup("Font", font), 1, 0);
}

void ListPage::LoadList(int display, int sortButton, bool reverse, const std::string& fontName, int fontSize)
{
    for (const ColumnBox& box : m_boxes) Control<QCheckBox>(box.id)->setChecked((display & box.bit) != 0);
    ApplyRadios(SortRadiosFor(m_columns, display, sortButton));
    Control<QCheckBox>(1024)->setChecked(reverse);
    SetFont(fontName, fontSize);
}

int ListPage::DisplayFromBoxes() const
{
    int display = 0;
    // A Display bit that has no box on this page comes out as 0.
    for (const ColumnBox& box : m_boxes) {
        if (Control<QCheckBox>(box.id)->isChecked()) display |= box.bit;
    }
    return display;
}

bool ListPage::ReverseChecked() const
{
    return Control<QCheckBox>(1024)->isChecked();
}

int ListPage::SelectedSortButton() const
{
    return m_sort->checkedId();
}

SortRadios ListPage::CurrentRadios() const
{
    SortRadios choice;
    choice.selected = m_sort->checkedId();
    for (int i = 0; i < m_columns.buttons; ++i) choice.enabled[i] = m_sort->button(i)->isEnabled();
    return choice;
}

void ListPage::ApplyRadios(const SortRadios& choice)
{
    CheckGroupIndex(m_sort, choice.selected);
    for (int i = 0; i < m_columns.buttons; ++i) m_sort->button(i)->setEnabled(choice.enabled[i]);
}

void ListPage::OnColumnClicked(const ColumnBox& box)
{
    SortRadios choice = CurrentRadios();
    // The box already has its new state when clicked arrives. With the Archive Window columns,
    // unchecking a box of bit 1 while button 2 is selected moves the selection to button 0 and
    // disables button 2.
    ColumnToggled(m_columns, box.bit, Control<QCheckBox>(box.id)->isChecked(), choice);
    ApplyRadios(choice);
}

void ListPage::SetFont(const std::string& name, int size)
{
    m_fontName = name;
    m_fontSize = size;
    m_fontLabel->setText(QString::fromStdString(FontLabel(name, size)));
}

void ListPage::SelectFont()
{
    FontDescription font;
    font.faceName = m_fontName;
    font.height = FontHeightForPoints(m_fontSize, logicalDpiY());
    // Any result but Ok leaves name, size and label as they were. Fractions of a point are
    // dropped: 97 tenths become 9.
    if (RunFontDialog(this, &font, font) == FontDialogResult::Ok)
        SetFont(font.faceName, PointsFromTenths(font.pointSizeTenths));
    setFocus();
}

}  // namespace kelmar
