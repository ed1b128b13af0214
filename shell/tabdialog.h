#pragma once

// CTabDialog: shows one of several pages at a time under a row of tabs and closes with OK only
// when every page agrees. Pages implement TabPage; "tabdlg_SwitchFrom" and "tabdlg_SwitchTo" are
// its two calls.

#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QString>

#include <vector>

namespace kelmar {

class TabPage {
public:
    virtual ~TabPage() = default;
    // May the page be left? 0 means yes, anything else no.
    virtual int SwitchFrom() { return 0; }
    // The page has become current.
    virtual void SwitchTo() {}
    // Takes the controls' values into the page's working copy (the page's data exchange).
    virtual void TakeControls() {}
    // The page's own OK check before OK reaches the dialog (Enter, the page's OK button).
    virtual bool AcceptsOk() { return true; }
    // F1 on the page.
    virtual void Help() {}
};

// Layout of style 0 (tabs along the top): where the pages go for a client size.
QRect TabPageArea(QSize client, int margin, int tabHeight);

// The upper-case letter after the first '&' of a caption, or 0.
QChar TabMnemonic(const QString& caption);

class CTabDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMargin = 7;
    static constexpr int kTabHeight = 19;

    explicit CTabDialog(QWidget* parent = nullptr);
    ~CTabDialog() override;

    // Adds a tab; the page (a QWidget that is a TabPage, owned by the caller) is re-parented into
    // the dialog, placed in the page area and hidden. Returns the page, or nullptr without a
    // caption or for a widget that is not a TabPage.
    QWidget* AddTab(QWidget* page, const QString& caption, bool makeCurrent, int width);

    // Ignored outside 0 .. count-1 or for the page already shown; the shown page may refuse.
    void SetActiveTab(int index);
    int CurrentTab() const { return m_current; }
    int TabCount() const { return static_cast<int>(m_tabs.size()); }
    QWidget* Page(int index) const;
    QRect TabRect(int index) const;
    void SetTabEnabled(int index, bool enabled);

    // Modal run: 1 (OK) or 2 (Cancel).
    int RunModal();

    // OK: every page takes its controls and is asked SwitchFrom in order; all must agree.
    virtual void OnOK();
    virtual void OnCancel();

    // Posted by a page's own OK and Cancel buttons.
    void PostOK();
    void PostCancel();

protected:
    // Derived dialogs add their tabs first, then call this (from showEvent on the first show).
    virtual void InitDialog();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;
    void reject() override;

private:
    struct Tab {
        QPointer<QWidget> page;
        QString caption;
        int width;
        QChar mnemonic;
        bool enabled;
    };

    void LayoutPages();
    void DrawTab(class QPainter& painter, int index) const;
    bool ActivateByMnemonic(QChar letter);

    std::vector<Tab> m_tabs;
    int m_current = -1;
    int m_initialTab = -1;
    bool m_initialised = false;
    QFont m_regularFont;
    QFont m_boldFont;
};

}  // namespace kelmar
