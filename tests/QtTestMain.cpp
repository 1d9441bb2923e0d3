// The main of every test program that uses Qt widgets: one application object for all cases,
// on the offscreen platform unless the run chose another.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/qt/Fonts.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    return RUN_ALL_TESTS();
}
