/*
 * Runs a dialog whose pages lie under a row of tabs, one shown at a time. Clicks, Alt+letter and
 * the first show all go through SetActiveTab, which asks the page being left for permission before
 * it shows the next. OK puts the same question to the pages in order and closes when none refuses;
 * Cancel asks nobody. The pages stay the caller's property although they are children of the
 * dialog while it lives. Layout, hit testing and painting share kMargin, kTabHeight and the tab
 * widths, and must change together.
 */
#include "shell/tabdialog.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace kelmar {

QRect TabPageArea(QSize client, int margin, int tabHeight)
{
    // Five pixels are kept free on each side inside the frame. A client of 400 by 300 with margin
    // 8 and tab height 24 gives a page at (13, 37) of 374 by 250.
    return QRect(margin + 5, margin + tabHeight + 5, client.width() - 2 * margin - 10,
                 client.height() - 2 * margin - 10 - tabHeight);
}

QChar TabMnemonic(const QString& caption)
{
    const int amp = caption.indexOf(QLatin1Char('&'));
    // A caption without "&", or with it at the very end, has no mnemonic and gives a null
    // character, which ActivateByMnemonic skips. "&General" gives "G".
    if (amp < 0 || amp + 1 >= caption.size()) return QChar();
    return caption.at(amp + 1).toUpper();
}

CTabDialog::CTabDialog(QWidget* parent) : QDialog(parent)
{
    m_regularFont = QFont(QStringLiteral("Arial"));
    m_regularFont.setPointSize(8);
    m_regularFont.setWeight(QFont::Normal);
    m_boldFont = m_regularFont;
    m_boldFont.setWeight(QFont::Bold);
    // Lets the dialog itself take the focus; focusInEvent then passes it on to the current page.
    setFocusPolicy(Qt::StrongFocus);
}

CTabDialog::~CTabDialog()
{
    // The pages belong to the caller: hand them back before the dialog's children are deleted.
    for (Tab& tab : m_tabs) {
        // A page that has meanwhile been given another parent is left alone.
        if (tab.page && tab.page->parent() == this) tab.page->setParent(nullptr);
    }
}

QWidget* CTabDialog::AddTab(QWidget* page, const QString& caption, bool makeCurrent, int width)
{
    // The type is checked here because SetActiveTab uses the result of its casts to TabPage
    // without a test. nullptr tells the caller that nothing was added.
    if (caption.isEmpty() || page == nullptr || dynamic_cast<TabPage*>(page) == nullptr) return nullptr;
    page->setParent(this);
    page->setGeometry(TabPageArea(size(), kMargin, kTabHeight));
    page->hide();
    m_tabs.push_back({page, caption, width, TabMnemonic(caption), true});
    // Takes effect in InitDialog at the first show. If several tabs ask for it, the last one wins.
    if (makeCurrent) m_initialTab = TabCount() - 1;
    return page;
}

QWidget* CTabDialog::Page(int index) const
{
    // Callers may pass m_current unchecked: with no active tab the result is nullptr.
    return index >= 0 && index < TabCount() ? m_tabs[index].page : nullptr;
}

QRect CTabDialog::TabRect(int index) const
{
    int x = kMargin;
    // Tabs stand side by side without gaps: after widths 60 and 80, the third starts at kMargin +
    // 140. The index must be valid.
    for (int i = 0; i < index; ++i) x += m_tabs[i].width;
    return QRect(x, kMargin, m_tabs[index].width, kTabHeight);
}

// Blocks clicks and mnemonics, which test the flag; SetActiveTab does not, and disabling the
// current tab does not leave it.
void CTabDialog::SetTabEnabled(int index, bool enabled)
{
    if (index >= 0 && index < TabCount()) {
        m_tabs[index].enabled = enabled;
        update();
    }
}

void CTabDialog::SetActiveTab(int index)
{
    if (index < 0 || index >= TabCount() || index == m_current) return;
    if (m_current >= 0) {
        QWidget* shown = m_tabs[m_current].page;
        // A nonzero answer is a refusal. It comes before any change, so the old page stays visible
        // and current.
        if (dynamic_cast<TabPage*>(shown)->SwitchFrom() != 0) return;
        shown->hide();
    }
    m_current = index;
    QWidget* page = m_tabs[index].page;
    // Computed afresh, since the dialog may have changed its size since AddTab.
    page->setGeometry(TabPageArea(size(), kMargin, kTabHeight));
    page->show();
    dynamic_cast<TabPage*>(page)->SwitchTo();
    page->setFocus();
    // The focus goes on to the first widget inside the page. For a page without children the next
    // in the chain lies outside, and the page itself keeps the focus.
    if (QWidget* first = page->nextInFocusChain(); first != nullptr && page->isAncestorOf(first)) first->setFocus();
    update();
}

int CTabDialog::RunModal()
{
    const int result = exec();
    // Callers get 1 for OK and 2 for any other end.
    return result == QDialog::Accepted ? 1 : 2;
}

void CTabDialog::OnOK()
{
    for (Tab& tab : m_tabs) {
        auto* page = dynamic_cast<TabPage*>(tab.page.data());
        if (page == nullptr) continue;
        // Done for hidden pages too, and before SwitchFrom. If a page refuses, the dialog stays
        // open, but the pages before it have already been through both calls.
        page->TakeControls();
        if (page->SwitchFrom() != 0) return;
    }
    done(QDialog::Accepted);
}

void CTabDialog::OnCancel()
{
    done(QDialog::Rejected);
}

void CTabDialog::PostOK()
{
    // Runs once the current event handler has returned, so a page can ask for the close from
    // within its own handler. If the dialog is gone by then, nothing runs.
    QTimer::singleShot(0, this, [this] { OnOK(); });
}

void CTabDialog::PostCancel()
{
    QTimer::singleShot(0, this, [this] { OnCancel(); });
}

// Qt calls this for the window's close button, which thereby takes the same way as Cancel.
// OnCancel has to end through done(), since calling reject() there would recurse.
void CTabDialog::reject()
{
    OnCancel();
}

void CTabDialog::InitDialog()
{
    if (!m_tabs.empty()) SetActiveTab(m_initialTab);
}

void CTabDialog::showEvent(QShowEvent* event)
{
    // A show event comes with each showing, but the initial tab is chosen at the first; later ones
    // keep the current tab.
    if (!m_initialised) {
        m_initialised = true;
        InitDialog();
    }
    QDialog::showEvent(event);
}

void CTabDialog::focusInEvent(QFocusEvent* event)
{
    if (QWidget* page = Page(m_current)) page->setFocus();
    QDialog::focusInEvent(event);
}

void CTabDialog::LayoutPages()
{
    const QRect area = TabPageArea(size(), kMargin, kTabHeight);
    for (Tab& tab : m_tabs) {
        // Resizing is enough: the top left corner of the page area does not depend on the dialog's
        // size.
        if (tab.page) tab.page->resize(area.size());
    }
}

void CTabDialog::resizeEvent(QResizeEvent* event)
{
    LayoutPages();
    QDialog::resizeEvent(event);
}

void CTabDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        for (int i = 0; i < TabCount(); ++i) {
            if (m_tabs[i].enabled && TabRect(i).contains(event->position().toPoint())) {
                SetActiveTab(i);
                return;
            }
        }
    }
    QDialog::mousePressEvent(event);
}

bool CTabDialog::ActivateByMnemonic(QChar letter)
{
    for (int i = 0; i < TabCount(); ++i) {
        if (m_tabs[i].enabled && !m_tabs[i].mnemonic.isNull() && m_tabs[i].mnemonic == letter.toUpper()) {
            // The result is true even if the current page refuses to be left: the letter belongs
            // to a tab and is used up either way.
            SetActiveTab(i);
            return true;
        }
    }
    return false;
}

bool CTabDialog::event(QEvent* event)
{
    // Alt+letter of a tab wins over the pages' own mnemonics of the same letter.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Qt sends this event before it looks for shortcuts, and accepting it keeps the key from
        // triggering one. The tab is switched right here.
        if (key->modifiers() == Qt::AltModifier && !key->text().isEmpty() && ActivateByMnemonic(key->text().at(0))) {
            event->accept();
            return true;
        }
    }
    return QDialog::event(event);
}

void CTabDialog::keyPressEvent(QKeyEvent* event)
{
    auto* page = dynamic_cast<TabPage*>(Page(m_current));
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter is used up even when the page does not accept OK, so it does not reach a default
        // button through QDialog.
        if (page == nullptr || page->AcceptsOk()) OnOK();
        return;
    }
    if (event->key() == Qt::Key_F1 && page != nullptr) {
        page->Help();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        OnCancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CTabDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& pal = palette();
    const int m = kMargin;
    const int h = kTabHeight;
    const int w = width();
    const int ht = height();
    painter.fillRect(rect(), pal.color(QPalette::Button));

    const QColor frame = pal.color(QPalette::WindowText);
    const QColor shadow = pal.color(QPalette::Dark);
    const QColor highlight = pal.color(QPalette::Light);
    const int left = m;
    const int top = m + h;
    // One less than the width suggests, because a drawn line includes its end pixel.
    const int right = w - m - 1;
    const int bottom = ht - m - 1;

    painter.setPen(frame);
    painter.drawLine(left, top, left, bottom);
    painter.drawLine(left, bottom, right, bottom);
    painter.drawLine(right, bottom, right, top);
    painter.drawLine(left, top, right, top);
    painter.setPen(highlight);
    // Light on the left and top, dark on the right and bottom make the body look raised.
    painter.drawLine(left + 1, top + 1, left + 1, bottom - 1);
    painter.drawLine(left + 2, top + 1, left + 2, bottom - 2);
    painter.drawLine(left + 1, top + 1, right - 1, top + 1);
    painter.setPen(shadow);
    painter.drawLine(left + 1, bottom - 1, right - 1, bottom - 1);
    painter.drawLine(left + 2, bottom - 2, right - 2, bottom - 2);
    painter.drawLine(right - 1, top + 1, right - 1, bottom - 1);
    painter.drawLine(right - 2, top + 2, right - 2, bottom - 2);

    // Tabs come after the body, because the current one paints over part of the body's top line.
    for (int i = 0; i < TabCount(); ++i) DrawTab(painter, i);
}

void CTabDialog::DrawTab(QPainter& painter, int index) const
{
    const QPalette& pal = palette();
    const QRect r = TabRect(index);
    const bool current = index == m_current;
    const int x0 = r.left();
    const int x1 = r.right();
    const int y0 = r.top();
    const int y1 = r.bottom() + 1;  // the body's top line
    constexpr int cut = 4;

    if (current) {
        // Raised: clear the body's top line under the tab so that the two join.
        painter.setPen(pal.color(QPalette::Button));
        painter.drawLine(x0 + 1, y1, x1 - 1, y1);
        painter.setPen(pal.color(QPalette::Light));
        painter.drawLine(x0 + 1, y1, x0 + 2, y1);
    }
    painter.setPen(pal.color(QPalette::WindowText));
    // Left open at the bottom, where the tab meets the body; the upper corners are cut by
    // diagonals of four pixels.
    const QPoint outline[] = {{x0, y1}, {x0, y0 + cut}, {x0 + cut, y0}, {x1 - cut, y0}, {x1, y0 + cut}, {x1, y1}};
    painter.drawPolyline(outline, 6);

    // The current tab gets edges two pixels thick that run down to y1, joining the body; the
    // others get one pixel and stop a line above.
    const int inner = current ? 2 : 1;
    painter.setPen(pal.color(QPalette::Light));
    for (int i = 1; i <= inner; ++i) {
        painter.drawLine(x0 + i, y1 - (current ? 0 : 1), x0 + i, y0 + cut);
        painter.drawLine(x0 + cut, y0 + i, x1 - cut, y0 + i);
    }
    painter.setPen(pal.color(QPalette::Dark));
    for (int i = 1; i <= inner; ++i) painter.drawLine(x1 - i, y0 + cut, x1 - i, y1 - (current ? 0 : 1));

    painter.setFont(current ? m_boldFont : m_regularFont);
    painter.setPen(m_tabs[index].enabled ? pal.color(QPalette::ButtonText)
                                         : pal.color(QPalette::Disabled, QPalette::ButtonText));
    const QRect textRect(QPoint(x0, kMargin + 2), QPoint(x1, kMargin + kTabHeight));
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, m_tabs[index].caption);
}

}  // namespace kelmar
