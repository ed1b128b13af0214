#pragma once

// Ostrel Manager page (121): the [FileManager] preferences.

#include "shell/preferences/listpage.h"

class QButtonGroup;

namespace kelmar {

class FileManagerPage : public ListPage {
    Q_OBJECT
public:
    explicit FileManagerPage(QWidget* parent = nullptr);
    void Load(const SETTINGS& settings) override;
    void Store(SETTINGS& settings) override;

private:
    QButtonGroup* m_deletion;
};

}  // namespace kelmar
