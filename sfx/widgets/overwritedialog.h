#pragma once
// "Confirm File Overwrite": the file about to be overwritten and Yes, Yes to All, "No, skip" and
// Cancel. Each button ends the dialog with its id (6, 201, 7, 2).

#include "sfx/sfxarchive.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace kelmar::sfx {

class ConfirmOverwriteDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kYes = 6;
    static constexpr int kYesToAll = 201;
    static constexpr int kNoSkip = 7;
    static constexpr int kCancel = 2;

    ConfirmOverwriteDialog(const std::string& hostPath, QWidget* parent = nullptr);

    QPushButton* Button(int id) const;
    QLabel* FileName() const { return m_fileName; }

    static OverwriteAnswer AnswerOf(int result);

    void reject() override { done(kCancel); }

private:
    QPushButton* AddButton(int id, const char* text, int x);

    QLabel* m_fileName = nullptr;
};

}  // namespace kelmar::sfx
