// The preview tests run in one QApplication made as the editor makes it: the preview's URL
// scheme registered and OpenGL contexts shared before the application exists.

#include "preview/menupreview.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    RegisterPreviewScheme();
    PrepareApplicationForPreview();
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
