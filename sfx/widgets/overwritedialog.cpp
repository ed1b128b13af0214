/*
 * Asks whether an existing file may be overwritten and turns the button pressed into an
 * OverwriteAnswer. The id given to AddButton is both the result that exec returns, for AnswerOf to
 * map, and the object name by which Button finds the button again.
 */
#include "sfx/widgets/overwritedialog.h"

#include "sfx/stubtexts.h"
#include "sfx/widgets/templateunits.h"

#include <QLabel>
#include <QPushButton>

namespace kelmar::sfx {

namespace {

QLabel* AddLine(QWidget* parent, const QString& text, const QRect& place)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    return label;
}

}  // namespace

ConfirmOverwriteDialog::ConfirmOverwriteDialog(const std::string& hostPath, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(kOverwriteTitle);
    setFixedSize(TemplateRect(this, 0, 0, 187, 74).size());
    AddLine(this, kAboutToOverwrite, TemplateRect(this, 10, 8, 167, 8));
    const QRect namePlace = TemplateRect(this, 10, 19, 167, 16);
    const QString name = QString::fromStdString(hostPath);
    // Cutting the middle keeps the start of the path and the file name visible; the tooltip holds
    // the whole path.
    m_fileName = AddLine(this, fontMetrics().elidedText(name, Qt::ElideMiddle, namePlace.width()), namePlace);
    m_fileName->setObjectName("203");
    m_fileName->setToolTip(name);
    AddLine(this, kIsThisWhatYouWant, TemplateRect(this, 10, 37, 167, 8));
    // The x positions advance by 44 units, a 41-unit button and a gap of 3: 7, 51, 95, 139.
    AddButton(kYes, kYesButton, 7)->setDefault(true);
    AddButton(kYesToAll, kYesToAllButton, 51);
    AddButton(kNoSkip, kNoSkipButton, 95);
    AddButton(kCancel, kCancelButton, 139);
}

QPushButton* ConfirmOverwriteDialog::AddButton(int id, const char* text, int x)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::number(id));
    button->setGeometry(TemplateRect(this, x, 54, 41, 14));
    connect(button, &QPushButton::clicked, this, [this, id] { done(id); });
    return button;
}

QPushButton* ConfirmOverwriteDialog::Button(int id) const
{
    // Gives null for an id that no button carries.
    return findChild<QPushButton*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

OverwriteAnswer ConfirmOverwriteDialog::AnswerOf(int result)
{
    switch (result) {
        case kYes:
            return OverwriteAnswer::Yes;
        case kYesToAll:
            return OverwriteAnswer::YesToAll;
        case kNoSkip:
            return OverwriteAnswer::No;
        // Takes kCancel, which Escape also produces through reject, and any unknown result, so
        // nothing is overwritten without a clear yes.
        default:
            return OverwriteAnswer::Cancel;
    }
}

}  // namespace kelmar::sfx
