#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// Every test executable runs with a QApplication so widgets, timers, fonts and the network work.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A test that asks for X where there is no display runs offscreen, and skips what needs X.
    if (qgetenv("QT_QPA_PLATFORM") == "xcb" && qEnvironmentVariableIsEmpty("DISPLAY")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
