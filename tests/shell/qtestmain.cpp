// GoogleTest main for the shell's widget tests: one QApplication on the offscreen platform.
#include "shell/application.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's file dialogs keep their history in Qt's user settings: a folder of the tests' own.
    QTemporaryDir qtSettings;
    kelmar::KeepQtSettingsBeside((qtSettings.path() + "/KELMAR.INI").toStdString());
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Windows"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
