/*
 * Installs Qt's catalogue and the editor's catalogue for the system locale. The translators are
 * children of app, and Install deletes a translator whose load or install fails.
 */
#include "editor/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

bool Install(QCoreApplication& app, const QString& name, const QString& folder) {
    auto* translator = new QTranslator(&app);
    // load tries names built from the locale, such as "brimble-zephra_de.qm", in folder.
    if (translator->load(QLocale::system(), name, QStringLiteral("_"), folder) &&
        QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}

} // namespace

bool InstallEditorTranslators(QCoreApplication& app, const QString& folder) {
    // Qt's catalogue goes first: ours, installed later, is asked first.
    Install(app, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return Install(app, QLatin1String(kEditorCatalogue), folder);
}
