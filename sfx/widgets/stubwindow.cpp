/*
 * Runs the self-extractor's window around an ExtractSession, which holds the state that ShowState
 * copies into the widgets. An extraction runs to its end inside OnExtract, with the window itself
 * as the listener. The engine's Progress and Poll calls let Qt events through, so clicks and close
 * requests arrive in the middle of a run; Cancel and closing then only set flags, and Poll hands
 * the stop flag back to the engine. Questions and messages go through a StubQuestions object,
 * either the caller's or the window's own.
 */
#include "sfx/widgets/stubwindow.h"

#include "sfx/stubtexts.h"
#include "sfx/widgets/aboutbox.h"
#include "sfx/widgets/browsedialog.h"
#include "sfx/widgets/overwritedialog.h"
#include "sfx/widgets/templateunits.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>

namespace kelmar::sfx {

namespace {

// Events are let through at most this often while the engine runs, so progress costs no speed.
constexpr qint64 kEventInterval = 20;

QLabel* AddText(QWidget* parent, const QString& text, const QRect& place, Qt::Alignment alignment)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    label->setAlignment(alignment | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

QPushButton* AddButton(QWidget* parent, const char* text, const char* id, const QRect& place)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(id);
    button->setGeometry(place);
    return button;
}

// A group box with one edit inside it.
QLineEdit* AddEditGroup(QWidget* parent, const char* title, const char* groupId, const char* editId, int y,
                        QGroupBox** groupOut = nullptr)
{
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(groupId);
    group->setGeometry(TemplateRect(parent, 7, y, 164, 28));
    // The edit is a sibling of the group box, not its child, so disabling the group leaves the
    // edit enabled and ShowState has to set both. Created later, it is stacked above the box: with
    // y 116 the box spans 116 to 144 and the edit 127 to 139.
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(editId);
    edit->setGeometry(TemplateRect(parent, 13, y + 11, 152, 12));
    if (groupOut) *groupOut = group;
    return edit;
}

}  // namespace

SEPStatusDisplay::SEPStatusDisplay(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

void SEPStatusDisplay::SetText(const QString& text)
{
    // ShowState comes here on each progress call, so an unchanged text must not cost a repaint.
    if (text == m_text) return;
    m_text = text;
    setToolTip(text);
    update();
}

void SEPStatusDisplay::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inside = contentsRect().adjusted(3, 0, -3, 0);
    // The text is shortened only while painting; Text and the tooltip keep it whole.
    painter.drawText(inside, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(m_text, Qt::ElideMiddle, inside.width()));
}

OverwriteAnswer QtStubQuestions::AskOverwrite(const std::string& hostPath)
{
    ConfirmOverwriteDialog dialog(hostPath, m_parent);
    // exec blocks in its own event loop, so an extraction that asks waits here for the answer.
    return ConfirmOverwriteDialog::AnswerOf(dialog.exec());
}

void QtStubQuestions::ShowMessage(const std::string& text)
{
    QMessageBox::warning(m_parent, kWindowTitle, QString::fromStdString(text));
}

std::optional<std::string> QtStubQuestions::BrowseForDirectory(const std::string& start)
{
    BrowseDialog dialog(start, m_parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Chosen();
}

// A null questions makes the window create and own its own object; otherwise the caller's object
// is only borrowed and must outlive the window.
StubWindow::StubWindow(SfxArchive& archive, std::string proposedDestination, StubQuestions* questions)
    : m_session(archive, std::move(proposedDestination))
{
    if (!questions) m_ownQuestions = std::make_unique<QtStubQuestions>(this);
    m_questions = questions ? questions : m_ownQuestions.get();
    setWindowTitle(kWindowTitle);
    setWindowIcon(QIcon(ProgramIcon()));
    BuildMenu();
    setCentralWidget(BuildDialog());
    // Load receives the window as listener, and Report and ShowState need the question object and
    // the widgets, so both are set up before this call.
    m_session.Load(*this);
    m_destination->setText(QString::fromStdString(m_session.ProposedDestination()));
    ShowState();
    setFixedSize(sizeHint());
}

StubWindow::~StubWindow() = default;

QWidget* StubWindow::BuildDialog()
{
    auto* dialog = new QWidget(this);
    dialog->setObjectName("101");
    dialog->setFixedSize(TemplateRect(dialog, 0, 0, 178, 230).size());
    auto* frame = new QFrame(dialog);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setGeometry(TemplateRect(dialog, 7, 5, 164, 46));
    auto* icon = new QLabel(dialog);
    icon->setPixmap(ProgramIcon());
    const QRect iconPlace = TemplateRect(dialog, 12, 10, 24, 24);
    // Only the position follows the font; the size stays 32 by 32 pixels.
    icon->setGeometry(iconPlace.x(), iconPlace.y(), 32, 32);
    AddText(dialog, kCreatedBy, TemplateRect(dialog, 36, 9, 128, 9), Qt::AlignHCenter);
    QLabel* product = AddText(dialog, kProductMark, TemplateRect(dialog, 36, 19, 128, 14), Qt::AlignHCenter);
    QFont big = product->font();
    big.setBold(true);
    // An 8-point font becomes 12 points.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    product->setFont(big);
    AddText(dialog, kSeeAbout, TemplateRect(dialog, 9, 38, 160, 9), Qt::AlignHCenter);
    AddText(dialog, kPathNote, TemplateRect(dialog, 7, 55, 164, 18), Qt::AlignHCenter);
    AddText(dialog, kNewDirectoryNote, TemplateRect(dialog, 7, 75, 164, 40), Qt::AlignHCenter);
    m_destination = AddEditGroup(dialog, kExtractToPath, "extractToPath", "229", 116);
    m_password = AddEditGroup(dialog, kNoPasswordRequired, "251", "231", 146, &m_passwordGroup);
    m_password->setEchoMode(QLineEdit::Password);
    m_status1 = new SEPStatusDisplay(dialog);
    m_status1->setObjectName("221");
    m_status1->setGeometry(TemplateRect(dialog, 7, 178, 164, 11));
    m_status2 = new SEPStatusDisplay(dialog);
    m_status2->setObjectName("223");
    m_status2->setGeometry(TemplateRect(dialog, 7, 191, 164, 11));
    m_extract = AddButton(dialog, kExtractButton, "206", TemplateRect(dialog, 7, 210, 50, 14));
    m_extract->setDefault(true);
    m_extract->setAutoDefault(true);
    m_browse = AddButton(dialog, kBrowseButton, "250", TemplateRect(dialog, 64, 210, 50, 14));
    m_cancel = AddButton(dialog, kCancelButton, "2", TemplateRect(dialog, 121, 210, 50, 14));
    connect(m_extract, &QPushButton::clicked, this, &StubWindow::OnExtract);
    connect(m_browse, &QPushButton::clicked, this, &StubWindow::OnBrowse);
    connect(m_cancel, &QPushButton::clicked, this, &StubWindow::OnCancel);
    // Default buttons answer Return only inside a QDialog, and this is a plain widget in a main
    // window, so Return in the edits is connected by hand.
    connect(m_destination, &QLineEdit::returnPressed, this, &StubWindow::OnExtract);
    connect(m_password, &QLineEdit::returnPressed, this, &StubWindow::OnExtract);
    return dialog;
}

void StubWindow::BuildMenu()
{
    QMenu* file = menuBar()->addMenu(kFileMenu);
    file->addAction(kExitItem, this, &QWidget::close);
    QMenu* help = menuBar()->addMenu(kHelpMenu);
    help->addAction(kAboutItem, this, [this] { AboutBox(this).exec(); });
}

// Called after loading, on each progress report and after a run. While a run lasts it locks the
// edits and Browse, but leaves Cancel alone so that the run can be stopped.
void StubWindow::ShowState()
{
    const bool running = m_session.Running();
    m_passwordGroup->setTitle(m_session.PasswordGroupTitle());
    m_passwordGroup->setEnabled(m_session.PasswordEnabled() && !running);
    m_password->setEnabled(m_session.PasswordEnabled() && !running);
    m_destination->setEnabled(!running);
    m_extract->setEnabled(m_session.CanExtract());
    m_browse->setEnabled(!running);
    m_status1->SetText(QString::fromStdString(m_session.Status().first));
    m_status2->SetText(QString::fromStdString(m_session.Status().second));
}

void StubWindow::OnExtract()
{
    // Return in an edit gets here even when the Extract button is disabled, so the state is tested
    // again.
    if (!m_session.CanExtract()) return;
    const std::string destination = m_destination->text().toStdString();
    if (auto problem = m_session.DestinationProblem(destination)) {
        m_questions->ShowMessage(*problem);
        return;
    }
    // A stop left over from an earlier run would otherwise end this one at its first Poll.
    m_stopRequested = false;
    // Returns only when the engine is done; OnCancel and closeEvent may have run in the meantime,
    // from within Poll.
    m_lastOutcome = m_session.Extract(destination, m_password->text().toStdString(), *this);
    ShowState();
    if (auto reports = m_session.TakeReports()) m_questions->ShowMessage(*reports);
    m_extract->setFocus();
    // Repeats the close that closeEvent refused during the run.
    if (m_closeAfterRun) close();
}

void StubWindow::OnBrowse()
{
    if (auto chosen = m_questions->BrowseForDirectory(m_destination->text().toStdString()))
        m_destination->setText(QString::fromStdString(*chosen));
}

// During a run the button stops the extraction and keeps the window open; otherwise it closes the
// window.
void StubWindow::OnCancel()
{
    if (m_session.Running())
        m_stopRequested = true;
    else
        close();
}

void StubWindow::closeEvent(QCloseEvent* event)
{
    // Closing during a run stops it first; the window closes when the engine has returned.
    if (m_session.Running()) {
        m_stopRequested = true;
        m_closeAfterRun = true;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// Returns true to ask the engine to stop, as Poll does.
bool StubWindow::Progress(const std::string& entry, int percent)
{
    m_session.OnProgress(entry, percent);
    ShowState();
    return Poll();
}

bool StubWindow::Poll()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // If events were last handled at 1000 ms, a call at 1010 skips them and one at 1020 handles
    // them. The first call always handles them, as m_lastEvents starts at 0.
    if (now - m_lastEvents >= kEventInterval) {
        m_lastEvents = now;
        QApplication::processEvents();
    }
    // Read after the events, so a Cancel click handled in this very call already counts.
    return m_stopRequested;
}

OverwriteAnswer StubWindow::AskOverwrite(const std::string& hostPath)
{
    return m_questions->AskOverwrite(hostPath);
}

void StubWindow::Report(const std::string& text)
{
    // A report the session keeps is shown by OnExtract after the run; one it declines is shown at
    // once.
    if (!m_session.KeepReport(text)) m_questions->ShowMessage(text);
}

}  // namespace kelmar::sfx
