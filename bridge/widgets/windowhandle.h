#pragma once
// A WindowHandle is a QWidget* in the windowing layer.

#include "bridge/statusdialog.h"

#include <QWidget>

namespace kelmar {

inline QWidget* WidgetOf(WindowHandle handle)
{
    return static_cast<QWidget*>(handle);
}

inline WindowHandle HandleOf(QWidget* widget)
{
    return static_cast<void*>(widget);
}

}  // namespace kelmar
