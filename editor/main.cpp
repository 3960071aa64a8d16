// BrimbleZephra: the widget editor.

#include "editor/app.h"
#include "editor/translations.h"
#include "preview/menupreview.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // The live preview's web engine needs both before the application exists.
    RegisterPreviewScheme();
    PrepareApplicationForPreview();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brimble Zephra"));
    // Catalogues are looked up in a "translations" folder beside the executable.
    InstallEditorTranslators(application,
                             QApplication::applicationDirPath() + QStringLiteral("/translations"));
    CBrimbleToolApp app(QApplication::applicationDirPath());
    // The program name is stripped before InitInstance sees the arguments. ExitInstance runs both
    // after a failed start, which returns 1, and after the event loop ends.
    if (!app.InitInstance(QApplication::arguments().mid(1))) {
        app.ExitInstance();
        return 1;
    }
    const int result = QApplication::exec();
    app.ExitInstance();
    return result;
}
