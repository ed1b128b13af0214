#pragma once

// A vertical scroll bar with a number beside it (Compression, Tool Tip Delay): the arrows and the
// page areas step the value as ScrollValue says, the thumb sets it, the label shows it.

#include "shell/preferences/preferencerules.h"

#include <QObject>

class QLabel;
class QScrollBar;

namespace kelmar {

class ValueScroller : public QObject {
    Q_OBJECT
public:
    ValueScroller(QScrollBar* bar, QLabel* label, const ScrollRange& range, QObject* parent = nullptr);

    void SetValue(int value);
    int Value() const { return m_value; }
    // Runs one request as the scroll bar would deliver it.
    void Request(ScrollRequest request, int thumb = 0);

private:
    void OnAction(int action);

    QScrollBar* m_bar;
    QLabel* m_label;
    ScrollRange m_range;
    int m_value = 0;
};

}  // namespace kelmar
