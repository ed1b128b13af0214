#pragma once

// CToolBarEx: a toolbar that shows the one bubble (CBubble) over its buttons and the command's
// prompt in its frame's status bar. All tooltip state is process-wide: whether a toolbar holds the
// mouse, the button and control under it, the bubble, and the keyboard watch that cancels
// tracking on every key (it never eats a key).

#include <QToolBar>

namespace kelmar {

class CBubble;

class CToolBarEx : public QToolBar {
    Q_OBJECT
public:
    explicit CToolBarEx(const QString& title, QWidget* parent = nullptr);
    ~CToolBarEx() override;

    // Adds a button for command (its QAction carries the number as data()); 0 adds a separator.
    QAction* AddCommandButton(int command, const QIcon& icon);

    // Places a control on the toolbar; its tooltip is the string of controlId.
    void AddControl(QWidget* control, int controlId);

    // The command of the button at a point of the toolbar, -1 for none.
    int ButtonIndexAt(QPoint local) const;
    int CommandOfButton(int index) const;

    // The process-wide state, for the main window and the tests.
    static CBubble* Bubble();
    static bool Tracking();
    static int CurrentButton();
    static int CurrentControl();
    static int ToolbarCount();
    static void CancelTracking();

    // The mouse moved to a global position over this toolbar (or one of its buttons).
    void TrackMouse(QPoint global);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowTooltipForButton(int index);
    void TrackControl(QWidget* control, int controlId);
    // The mouse left a button or the toolbar: tracking ends unless it is still over the toolbar.
    void CancelWhenLeft();
    QWidget* ParentFrame() const;
    bool MayTrack() const;
};

}  // namespace kelmar
