/*
 * Keeps at most one translator for the component in the application, tracked by g_pTranslator.
 * Object hooks install it when the module's first object is made and remove it after the last.
 * Installation happens only on the application's own thread, only when a catalogue for the system
 * locale loads, and only if Qt accepts it. Removal takes the translator out of the application, if
 * one exists, before deleting it.
 */
#include "component/server/ui/translation.h"

#include "component/server/module.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThread>
#include <QTranslator>
#include <memory>

namespace {

// Owned; a plain pointer, so that nothing of it is destroyed behind the module's shut-down,
// which removes it from the application first.
QTranslator* g_pTranslator = nullptr;

bool OnApplicationThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    // False with no application at all, and on any thread other than the one that owns the
    // application.
    return app != nullptr && QThread::currentThread() == app->thread();
}

void FirstObject() {
    // Exceptions are swallowed so that none escapes into the module code that calls the hook.
    try {
        InstallComponentTranslator();
    } catch (...) {
        // Without the catalogue the texts stay English.
    }
}

void LastObject() {
    try {
        RemoveComponentTranslator();
    } catch (...) {
    }
}

} // namespace

void InstallTranslationHooks() {
    ZephraApp().SetObjectHooks(&FirstObject, &LastObject);
}

void RemoveTranslationHooks() {
    // The hooks are cleared first so that no later object event can install a translator after
    // this removal.
    ZephraApp().SetObjectHooks(nullptr, nullptr);
    LastObject();
}

void InstallComponentTranslator() {
    if (g_pTranslator != nullptr || !OnApplicationThread())
        return;
    // The unique_ptr deletes the translator on every early return; ownership passes to
    // g_pTranslator only after installTranslator succeeds.
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QString::fromStdString(ZephraApp().ComponentFolder()) + u'/' +
                           QLatin1String(kTranslationsFolder);
    // load looks for the catalogue name, "_", and a language of QLocale::system() in the
    // translations folder beside the component; no match leaves the texts English.
    if (!translator->load(QLocale::system(), QLatin1String(kComponentCatalogue),
                          QStringLiteral("_"), folder))
        return;
    if (QCoreApplication::installTranslator(translator.get()))
        g_pTranslator = translator.release();
}

void RemoveComponentTranslator() {
    if (g_pTranslator == nullptr)
        return;
    // With the application already gone, only the delete is left to do.
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::removeTranslator(g_pTranslator);
    delete g_pTranslator;
    g_pTranslator = nullptr;
}

bool ComponentTranslatorInstalled() {
    return g_pTranslator != nullptr;
}
