// The sheets' tests share one QApplication, as the editor shares its own with the component, and
// the component's user interface is installed as the library's start-up installs it.
#include "component/designer/componentui.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const CComponentUi ui;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
