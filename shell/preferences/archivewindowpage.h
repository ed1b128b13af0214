#pragma once

// Archive Window page (119): the [Zip] preferences.

#include "shell/preferences/listpage.h"

class QButtonGroup;

namespace kelmar {

class ArchiveWindowPage : public ListPage {
    Q_OBJECT
public:
    explicit ArchiveWindowPage(QWidget* parent = nullptr);
    void Load(const SETTINGS& settings) override;
    void Store(SETTINGS& settings) override;

private:
    QButtonGroup* m_doubleClick;
};

}  // namespace kelmar
