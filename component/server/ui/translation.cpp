#include "component/server/ui/translation.h"

#include "component/server/module.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThread>
#include <QTranslator>
#include <memory>

namespace {

std::unique_ptr<QTranslator> g_pTranslator;

bool OnApplicationThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

void FirstObject() {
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

// The translations follow the objects for as long as the library is loaded; anything still
// installed when it unloads goes with it.
struct CTranslationInstallation {
    CTranslationInstallation() { ZephraApp().SetObjectHooks(&FirstObject, &LastObject); }
    ~CTranslationInstallation() {
        ZephraApp().SetObjectHooks(nullptr, nullptr);
        LastObject();
    }
    CTranslationInstallation(const CTranslationInstallation&) = delete;
    CTranslationInstallation& operator=(const CTranslationInstallation&) = delete;
} g_translationInstallation;

} // namespace

void InstallComponentTranslator() {
    if (g_pTranslator != nullptr || !OnApplicationThread())
        return;
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QString::fromStdString(ZephraApp().ComponentFolder()) + u'/' +
                           QLatin1String(kTranslationsFolder);
    if (!translator->load(QLocale::system(), QLatin1String(kComponentCatalogue),
                          QStringLiteral("_"), folder))
        return;
    if (QCoreApplication::installTranslator(translator.get()))
        g_pTranslator = std::move(translator);
}

void RemoveComponentTranslator() {
    if (g_pTranslator == nullptr)
        return;
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::removeTranslator(g_pTranslator.get());
    g_pTranslator.reset();
}

bool ComponentTranslatorInstalled() {
    return g_pTranslator != nullptr;
}
