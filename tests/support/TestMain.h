// QTEST_MAIN for Velmora tests: an offscreen application and a private scratch folder
// (which also sets the engine's lock folder) before the first test runs.
#pragma once

#include "support/TestDb.h"

#include <QApplication>
#include <QTest>

#define VELMORA_TEST_MAIN(TestClass)                                                                         \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");         \
        velmora::test::TestTmpDir();                                                                         \
        QApplication app(argc, argv);                                                                        \
        TestClass tc;                                                                                        \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
