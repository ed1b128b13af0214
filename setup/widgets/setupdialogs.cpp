/*
 * Builds setup's dialogs in code and drives them for the installer through QtInstallerUi. Welcome
 * and Destination run modally on the stack and report through their result, while the Installing
 * dialog lives on the heap between OpenInstalling and CloseInstalling. During the copy no event
 * loop runs by itself, so DispatchOneMessage has to be called repeatedly to let clicks through and
 * to report a cancel. Leaving any of the three dialogs goes through its reject override, which
 * asks the exit question first.
 */
#include "setup/widgets/setupdialogs.h"

#include "setup/setupstrings.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace setup {

namespace {

QString Filled(const char* format, const QString& productName)
{
    return QString::fromStdString(text::FormatText(format, productName.toStdString()));
}

QLabel* TextLabel(const QString& text, const char* id, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(id));
    label->setWordWrap(true);
    return label;
}

QLabel* SetupIconLabel(QWidget* parent)
{
    auto* icon = new QLabel(parent);
    icon->setPixmap(SetupIcon().pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    return icon;
}

// Continue (1) and Exit (2) in a row at the bottom.
QHBoxLayout* ContinueExitButtons(QDialog* dialog, QPushButton** continueButton)
{
    auto* row = new QHBoxLayout;
    *continueButton = new QPushButton(QString::fromLatin1(text::kContinueButton), dialog);
    (*continueButton)->setDefault(true);
    auto* exitButton = new QPushButton(QString::fromLatin1(text::kExitButton), dialog);
    exitButton->setObjectName(QStringLiteral("exit"));
    row->addStretch();
    row->addWidget(*continueButton);
    row->addWidget(exitButton);
    row->addStretch();
    // Reaches the dialog's own reject override, as reject is virtual. Exit, the Escape key and the
    // window's close button therefore all ask the same question.
    QObject::connect(exitButton, &QPushButton::clicked, dialog, &QDialog::reject);
    return row;
}

// Centred on the backdrop, which covers the screen.
void CentreOn(QDialog& dialog, const QWidget* backdrop)
{
    // Before it is first shown the dialog has no final size, so the layout must settle it before
    // width and height are used for centring.
    dialog.adjustSize();
    const QRect area = backdrop->screen() ? backdrop->screen()->geometry() : backdrop->geometry();
    dialog.move(area.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
}

}  // namespace

QIcon SetupIcon()
{
    return QApplication::style()->standardIcon(QStyle::SP_DriveFDIcon);
}

WelcomeDialog::WelcomeDialog(const QString& productName, QWidget* parent) : QDialog(parent), m_productName(productName)
{
    setWindowTitle(Filled(text::kWelcomeCaption, productName));
    auto* layout = new QGridLayout(this);
    layout->addWidget(SetupIconLabel(this), 0, 0, 2, 1);
    layout->addWidget(TextLabel(Filled(text::kWelcomeLine1, productName), "901", this), 0, 1);
    layout->addWidget(TextLabel(Filled(text::kWelcomeLine2, productName), "902", this), 1, 1);
    QPushButton* continueButton = nullptr;
    layout->addLayout(ContinueExitButtons(this, &continueButton), 2, 0, 1, 2);
    continueButton->setObjectName(QStringLiteral("continue"));
    connect(continueButton, &QPushButton::clicked, this, &QDialog::accept);
}

// On any answer but Yes nothing is called, so the dialog stays open and its exec loop goes on.
void WelcomeDialog::reject()
{
    if (AskExitQuestion(m_productName.toStdString())) QDialog::reject();
}

DestinationDialog::DestinationDialog(const QString& productName, const QString& proposed, Accept accept,
                                     QWidget* parent)
    : QDialog(parent), m_productName(productName), m_accept(std::move(accept)), m_path(new QLineEdit(proposed, this))
{
    setWindowTitle(QString::fromLatin1(text::kDestinationCaption));
    m_path->setObjectName(QStringLiteral("101"));
    m_path->setMinimumWidth(300);
    auto* layout = new QGridLayout(this);
    layout->addWidget(SetupIconLabel(this), 0, 0, 3, 1);
    layout->addWidget(TextLabel(Filled(text::kDestinationLine1, productName), "901", this), 0, 1, 1, 2);
    layout->addWidget(new QLabel(QString::fromLatin1(text::kDestinationPathLabel), this), 1, 1);
    layout->addWidget(m_path, 1, 2);
    layout->addWidget(TextLabel(Filled(text::kDestinationLine2, productName), "902", this), 2, 1, 1, 2);
    QPushButton* continueButton = nullptr;
    layout->addLayout(ContinueExitButtons(this, &continueButton), 3, 0, 1, 3);
    continueButton->setObjectName(QStringLiteral("continue"));
    // Goes to Continue instead of straight to accept, so that the path can be refused while the
    // dialog stays open.
    connect(continueButton, &QPushButton::clicked, this, &DestinationDialog::Continue);
}

void DestinationDialog::Continue()
{
    // The callback has the last word: an empty result leaves the dialog open for another try, and
    // a value is what gets stored, even if it differs from the typed text. It is stored before
    // accept ends exec, after which RunDestination reads it.
    if (auto accepted = m_accept(m_path->text().toStdString())) {
        m_destination = *accepted;
        accept();
    }
}

void DestinationDialog::reject()
{
    if (AskExitQuestion(m_productName.toStdString())) QDialog::reject();
}

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("201"));
    // The bar and the frame one pixel outside it.
    setFixedSize(302, 22);
}

// Clamped at both ends: 40 gives 120 pixels, 120 gives 300 and a negative percentage gives 0.
int ProgressBar::BlueWidth(int percentage)
{
    return std::clamp(3 * percentage, 0, 300);
}

void ProgressBar::SetPercentage(int percentage)
{
    // Repeated values cost no painting, which matters when progress is reported often during a
    // copy.
    if (percentage == m_percentage) return;
    m_percentage = percentage;
    // Paints at once; update would only queue the painting until events are next processed.
    repaint();
}

void ProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    // With a one-pixel pen drawRect covers one pixel more than its width and height, so 301 by 21
    // exactly fills the 302 by 22 widget.
    painter.drawRect(0, 0, 301, 21);
    const QRect bar(1, 1, 300, 20);
    const int blue = BlueWidth(m_percentage);
    painter.fillRect(bar, Qt::white);
    painter.fillRect(QRect(bar.left(), bar.top(), blue, bar.height()), QColor(0, 0, 255));
    const QString label = QString::fromStdString(text::FormatText(text::kPercentage, std::to_string(m_percentage)));
    const QRect textArea(bar.left() + 130, bar.top() + 2, bar.width() - 130, bar.height() - 2);
    // White over the blue part, black over the white part.
    painter.save();
    // The label is drawn twice at the same place under complementary clips, so a digit crossing
    // the edge changes colour in the middle. At 50 percent the blue part spans x 1 to 150 and the
    // text starts at 131: its first 20 pixels are white, the rest black.
    painter.setClipRect(QRect(bar.left(), bar.top(), blue, bar.height()));
    painter.setPen(Qt::white);
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignTop, label);
    painter.setClipRect(QRect(bar.left() + blue, bar.top(), bar.width() - blue, bar.height()));
    painter.setPen(Qt::black);
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignTop, label);
    painter.restore();
}

InstallingDialog::InstallingDialog(const QString& productName, QWidget* parent)
    : QDialog(parent),
      m_productName(productName),
      m_description(TextLabel({}, "102", this)),
      m_from(TextLabel({}, "1001", this)),
      m_to(TextLabel({}, "1002", this)),
      m_bar(new ProgressBar(this))
{
    setWindowTitle(QString::fromLatin1(text::kInstallingCaption));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QString::fromLatin1(text::kInstallingLabel), this), 0, 0);
    layout->addWidget(m_description, 0, 1);
    layout->addWidget(new QLabel(QString::fromLatin1(text::kFromLabel), this), 1, 0);
    layout->addWidget(m_from, 1, 1);
    layout->addWidget(new QLabel(QString::fromLatin1(text::kToLabel), this), 2, 0);
    layout->addWidget(m_to, 2, 1);
    layout->addWidget(m_bar, 3, 0, 1, 2, Qt::AlignHCenter);
    auto* cancel = new QPushButton(QString::fromLatin1(text::kCancelButton), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    layout->addWidget(cancel, 4, 0, 1, 2, Qt::AlignHCenter);
    layout->setColumnMinimumWidth(1, 320);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void InstallingDialog::ShowFile(const QString& description, const QString& from, const QString& to)
{
    m_description->setText(description);
    m_from->setText(from);
    m_to->setText(to);
}

// The base reject only hides the dialog. The object has to survive until CloseInstalling, because
// the copy still calls ShowFile and Cancelled on it.
void InstallingDialog::reject()
{
    if (AskExitQuestion(m_productName.toStdString())) {
        m_cancelled = true;
        QDialog::reject();
    }
}

QtInstallerUi::~QtInstallerUi()
{
    // Does nothing after CloseInstalling, which resets the pointer; otherwise it removes a dialog
    // left open, which must happen while the backdrop, its parent, still exists.
    delete m_installing;
}

bool QtInstallerUi::RunWelcome()
{
    WelcomeDialog dialog(m_productName, m_backdrop);
    CentreOn(dialog, m_backdrop);
    return dialog.exec() == QDialog::Accepted;
}

// An empty result means the user chose to exit; a refused path never gets this far, since the
// dialog handles it itself.
std::optional<std::string> QtInstallerUi::RunDestination(
    const std::string& proposed, const std::function<std::optional<std::string>(const std::string&)>& accept)
{
    DestinationDialog dialog(m_productName, QString::fromStdString(proposed), accept, m_backdrop);
    CentreOn(dialog, m_backdrop);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Destination();
}

// Must come before ShowFile, ShowPercentage and DispatchOneMessage, which use m_installing without
// a null check.
void QtInstallerUi::OpenInstalling()
{
    m_installing = new InstallingDialog(m_productName, m_backdrop);
    CentreOn(*m_installing, m_backdrop);
    m_installing->show();
    m_sinceDispatch.start();
    // Lets the new dialog appear before the copy starts to occupy the thread.
    QApplication::processEvents();
}

void QtInstallerUi::CloseInstalling()
{
    delete m_installing;
    m_installing = nullptr;
}

void QtInstallerUi::ShowFile(const std::string& description, const std::string& from, const std::string& to)
{
    m_installing->ShowFile(QString::fromStdString(description), QString::fromStdString(from),
                           QString::fromStdString(to));
}

void QtInstallerUi::ShowPercentage(int percentage)
{
    m_installing->SetPercentage(percentage);
}

bool QtInstallerUi::DispatchOneMessage()
{
    // Waiting messages are let through at most every 20 ms, so that the copy keeps its speed.
    if (m_sinceDispatch.elapsed() >= 20) {
        // A click on Cancel is handled inside this call, so the flag returned below already
        // reflects the answer. The timer restarts afterwards, so time spent here does not count
        // towards the next 20 ms.
        QApplication::processEvents();
        m_sinceDispatch.restart();
    }
    return m_installing->Cancelled();
}

}  // namespace setup
