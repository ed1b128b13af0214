/*
 * Builds the overwrite question in code from template coordinates and returns the id of the chosen
 * button as the dialog's result. Set() stores the answers' defaults and lays the dialog out for
 * its texts; the caption, the enabled state and the initial button are applied when the dialog is
 * shown. Set() therefore has to come before Run(), as Ask() does it with a fresh dialog for each
 * question.
 */
#include "bridge/widgets/overwritedlg.h"

#include "bridge/widgets/dialogunits.h"
#include "bridge/widgets/windowhandle.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace kelmar {

OVERWRITEDLG::OVERWRITEDLG(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    const DialogBaseUnits units = BaseUnitsOf(font());
    setFixedSize(DialogUnitsToPixels(units, 255, 68));

    auto* icon = new QLabel(this);
    icon->setObjectName("icon");
    const QIcon question = style()->standardIcon(QStyle::SP_MessageBoxQuestion);
    // Only the position is converted; the icon keeps 32 by 32 pixels whatever the dialog font.
    const QRect iconRect = DialogUnitsToPixels(units, 7, 11, 0, 0);
    icon->setPixmap(question.pixmap(32, 32));
    icon->setGeometry(iconRect.x(), iconRect.y(), 32, 32);

    m_text = new QLabel(this);
    m_text->setObjectName("text");
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setWordWrap(true);
    // File names may contain characters that look like markup; plain text shows them literally.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setGeometry(DialogUnitsToPixels(units, 36, 10, 209, 26));
    m_details = new QLabel(this);
    m_details->setObjectName("details");
    m_details->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_details->setTextFormat(Qt::PlainText);
    m_details->hide();

    m_yes = AddButton(kAnswerYes, "&Yes", 18);
    m_yesToAll = AddButton(kAnswerYesToAll, "Yes to &All", 74);
    m_no = AddButton(kAnswerNo, "&No", 130);
    m_cancel = AddButton(kAnswerCancel, "&Cancel", 186);
    setWindowTitle(QString::fromStdString(m_caption));
}

QPushButton* OVERWRITEDLG::AddButton(int id, const char* text, int x)
{
    auto* button = new QPushButton(tr(text), this);
    button->setObjectName(QString::number(id));
    button->setGeometry(DialogUnitsToPixels(BaseUnitsOf(font()), x, 48, 50, 14));
    // The button's id becomes the result of exec(), and so of Run().
    connect(button, &QPushButton::clicked, this, [this, id] { done(id); });
    return button;
}

QPushButton* OVERWRITEDLG::Button(int id) const
{
    switch (id) {
        case kAnswerYes:
            return m_yes;
        case kAnswerYesToAll:
            return m_yesToAll;
        case kAnswerNo:
            return m_no;
        case kAnswerCancel:
            return m_cancel;
        default:
            return nullptr;
    }
}

void OVERWRITEDLG::Set(bool defaultYes, bool yesToAllEnabled, const std::string& text, const std::string& caption,
                       const std::string& details)
{
    m_defaultYes = defaultYes;
    m_yesToAllEnabled = yesToAllEnabled;
    m_caption = caption;
    m_text->setText(QString::fromStdString(text));
    m_details->setText(QString::fromStdString(details));
    // Must come before FitText(), which reserves room for the details only when they are not
    // hidden.
    m_details->setVisible(!details.empty());
    FitText();
}

// The template's geometry, grown downwards by what the text and the details need beyond it.
void OVERWRITEDLG::FitText()
{
    const DialogBaseUnits units = BaseUnitsOf(font());
    const QRect textRect = DialogUnitsToPixels(units, 36, 10, 209, 26);
    // Never less than the template's height, so a short text leaves the layout as designed.
    const int textHeight = std::max(textRect.height(), m_text->heightForWidth(textRect.width()));
    m_text->setGeometry(textRect.x(), textRect.y(), textRect.width(), textHeight);
    // With a character height of 16 the template gives the text 52 pixels. A text of 68 makes
    // extra 16, and details of 32 add 32 + 8, so extra is 56: the buttons move from 96 to 152 and
    // the dialog grows from 136 to 192.
    int extra = textHeight - textRect.height();
    // Set() runs before the dialog is shown, when isVisible() would still be false; isVisibleTo()
    // tells whether the label will appear with the dialog.
    if (m_details->isVisibleTo(this)) {
        const int top = textRect.y() + textHeight + units.height / 2;
        const QSize needed = m_details->sizeHint();
        m_details->setGeometry(textRect.x(), top, std::max(textRect.width(), needed.width()), needed.height());
        extra += needed.height() + units.height / 2;
    }
    const QSize base = DialogUnitsToPixels(units, 255, 68);
    // Details are not wrapped, so a long line widens the dialog, with the text's left margin
    // repeated on the right.
    const int width =
        std::max(base.width(), m_details->isVisibleTo(this) ? m_details->geometry().right() + textRect.x() : 0);
    for (QPushButton* button : {m_yes, m_yesToAll, m_no, m_cancel}) {
        QRect rect = button->geometry();
        // Counted from the template's row rather than the button's present place, so that calling
        // Set() again does not push the buttons further down.
        rect.moveTop(DialogUnitsToPixels(units, 0, 48, 0, 0).y() + extra);
        button->setGeometry(rect);
    }
    setFixedSize(width, base.height() + extra);
}

void OVERWRITEDLG::showEvent(QShowEvent* event)
{
    setWindowTitle(QString::fromStdString(m_caption));
    m_yesToAll->setEnabled(m_yesToAllEnabled);
    // Focus and default go to the same button, so Enter and Space give the same answer.
    QPushButton* initial = m_defaultYes ? m_yes : m_no;
    m_yes->setDefault(m_defaultYes);
    m_no->setDefault(!m_defaultYes);
    initial->setFocus();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    QDialog::showEvent(event);
}

int OVERWRITEDLG::Run()
{
    return exec();
}

void OVERWRITEDLG::reject()
{
    // QDialog's own reject() would end with QDialog::Rejected, which is not one of the answer ids.
    // Esc arrives here.
    done(kAnswerCancel);
}

int QtOverwriteAsker::Ask(const OverwriteQuestion& question)
{
    OVERWRITEDLG dialog(WidgetOf(question.parent));
    dialog.Set(question.defaultYes, question.yesToAllEnabled, question.text, question.caption, question.details);
    // Override cursors form a stack: the arrow covers a cursor set earlier, and the restore after
    // Run() brings that one back. The two calls must stay paired.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int answer = dialog.Run();
    QApplication::restoreOverrideCursor();
    return answer;
}

}  // namespace kelmar
