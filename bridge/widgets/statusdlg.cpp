#include "bridge/widgets/statusdlg.h"

#include "bridge/widgets/dialogunits.h"
#include "bridge/widgets/gauge.h"
#include "bridge/widgets/windowhandle.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace kelmar {

namespace {

QPointer<QWidget>& MainWindowPointer()
{
    static QPointer<QWidget> mainWindow;
    return mainWindow;
}

QLabel* CentredStatic(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(false);
    return label;
}

// Disabling a window clears its keyboard focus. The widget that had it gets it back when the
// window is enabled again, so that the child window that ran the operation stays the active one.
void EnableKeepingFocus(QWidget& window, bool enabled)
{
    static QPointer<QWidget> focusBefore;
    if (!enabled && window.isEnabled()) focusBefore = window.focusWidget();
    window.setEnabled(enabled);
    if (!enabled) return;
    QWidget* focus = focusBefore;
    focusBefore = nullptr;
    if (focus != nullptr && focus->window() == &window && focus->isEnabled() && focus->isVisible())
        focus->setFocus(Qt::OtherFocusReason);
}

}  // namespace

void SetStatusDialogMainWindow(QWidget* mainWindow)
{
    MainWindowPointer() = mainWindow;
    InstallMainWindowEnabler([](bool enabled) {
        if (QWidget* window = MainWindowPointer()) EnableKeepingFocus(*window, enabled);
    });
}

QWidget* StatusDialogMainWindow()
{
    return MainWindowPointer();
}

// The dialog is a window of its own rather than a child of its owner: disabling the main window
// disables its child windows too, and this one must keep taking Esc and Cancel. The owner only
// keeps it in front.
STATUSDLG::STATUSDLG(QWidget* parentWindow, const std::string& caption, const std::string& operationText)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      StatusDialogCore(HandleOf(parentWindow), caption, operationText)
{
    setWindowTitle(QString::fromStdString(caption));
    setModal(false);
    BuildControls();
    ShowTexts();
    if (parentWindow != nullptr) {
        winId();
        if (QWindow* owner = parentWindow->window()->windowHandle()) windowHandle()->setTransientParent(owner);
    }
    CentreOverMainWindow();
    show();
}

STATUSDLG::~STATUSDLG() = default;

WindowHandle STATUSDLG::Window() const
{
    return HandleOf(const_cast<STATUSDLG*>(this));
}

void STATUSDLG::BuildControls()
{
    const DialogBaseUnits units = BaseUnitsOf(font());
    setFixedSize(DialogUnitsToPixels(units, 221, 123));

    m_operationLabel = CentredStatic(this, "operationText", QString());
    m_operationLabel->setGeometry(DialogUnitsToPixels(units, 8, 6, 205, 17));
    m_itemLabel = CentredStatic(this, "itemText", QString());
    m_itemLabel->setGeometry(DialogUnitsToPixels(units, 8, 31, 205, 11));

    m_gauge = new GaugeWidget(this, true);
    m_gauge->setGeometry(DialogUnitsToPixels(units, 22, 51, 175, 25));

    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_cancelButton->setObjectName("cancel");
    m_cancelButton->setGeometry(DialogUnitsToPixels(units, 85, 86, 50, 14));
    m_cancelButton->setDefault(true);
    m_cancelButton->setAutoDefault(true);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { Cancel(); });

    QLabel* hint = CentredStatic(this, "escHint", QStringLiteral("Press 'Esc' to Cancel"));
    hint->setGeometry(DialogUnitsToPixels(units, 63, 107, 94, 9));

    m_textTimer = new QTimer(this);
    m_textTimer->setSingleShot(true);
    connect(m_textTimer, &QTimer::timeout, this, [this] { PutTexts(); });
}

void STATUSDLG::CentreOverMainWindow()
{
    QRect area;
    if (QWidget* mainWindow = MainWindowPointer(); mainWindow != nullptr && mainWindow->isVisible())
        area = mainWindow->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
}

// Changes that come sooner than kTextInterval after the last shown are coalesced: the timer shows
// the latest once the interval is over. The labels paint with the next dispatch of messages.
void STATUSDLG::ShowTexts()
{
    if (m_operationLabel == nullptr) return;
    const auto now = std::chrono::steady_clock::now();
    if (IsCancelled() || !m_textsShownAt || now - *m_textsShownAt >= kTextInterval) {
        PutTexts();
        return;
    }
    if (!m_textTimer->isActive())
        m_textTimer->start(
            std::chrono::duration_cast<std::chrono::milliseconds>(kTextInterval - (now - *m_textsShownAt)));
}

void STATUSDLG::PutTexts()
{
    m_textTimer->stop();
    m_textsShownAt = std::chrono::steady_clock::now();
    m_operationLabel->setText(QString::fromStdString(OperationText()));
    m_itemLabel->setText(QString::fromStdString(ItemText()));
}

void STATUSDLG::ShowGauge()
{
    if (m_gauge != nullptr) m_gauge->SetPosition(static_cast<uint16_t>(std::clamp(Gauge(), 0, 0xFFFF)));
}

void STATUSDLG::reject()
{
    Cancel();
}

void STATUSDLG::accept()
{
    Cancel();
}

void STATUSDLG::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

}  // namespace kelmar
