// Every page of the two sheets and every small dialog of the designer, rendered offscreen into
// $ZEPHRA_SCREENSHOT_DIR as dialog-<id>.png. The sheets are shown at the size of the designer's
// pane, so a page that does not fit shows clipped there.

#include "component/componentids.h"
#include "component/designer/componentui.h"
#include "component/designer/designersheet.h"
#include "component/designer/dialogs/fontdialog.h"
#include "component/designer/dialogs/itemfilesdialog.h"
#include "component/designer/dialogs/webpathfiledialog.h"
#include "component/server/zephra.h"
#include "platform/com/com.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <cstdio>

namespace {

class CNoTree : public IDesignerTree {
public:
    void SetSelectedNodeText(const QString&) override {}
};

QString g_folder;
int g_failures = 0;

// settleMs gives windows that fill themselves in the background (the file list) their time.
// suffix tells apart a component dialog whose id an editor dialog also has.
void Save(QWidget& widget, int id, int settleMs = 50, const char* suffix = "") {
    widget.show();
    QApplication::processEvents();
    QTest::qWait(settleMs);
    const QString path = g_folder + QStringLiteral("/dialog-%1%2%3.png")
                                        .arg(id)
                                        .arg(suffix)
                                        .arg(qEnvironmentVariable("ZEPHRA_SCREENSHOT_SUFFIX"));
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        ++g_failures;
    }
    widget.hide();
}

// One top-level menu of three items, the first with a two-line label and a sub menu.
void BuildModel(CZephra& zephra) {
    CAppletParameters& applet = zephra.Applet();
    applet.m_strName = "Shop";
    CZephraBody* menu = applet.InsertNewTopLevelMenu();
    for (const char* label : {"Contact", "About us", "Our\r\nProducts"})
        menu->InsertNewItem()->m_strLabel = label;
    CZephraItem* first = menu->GetItem(0);
    first->m_strDescription = "Everything we make";
    first->m_strLink = "products/index.html";
    first->m_strTarget = "_top";
    first->m_pSubMenu->InsertNewItem()->m_strLabel = "Widgets";
    menu->m_clrBack = 0x804000;
    menu->m_styleNormal.clrBack = 0x336699;
    menu->m_styleOver.clrBack = 0x99CCFF;
    menu->m_styleClick.clrBack = 0x0000CC;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Qt's own texts (standard buttons, file dialog) in the locale's language, as a host has them.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    // As PlaquetZephra.so installs it: with it, the component's catalogue follows its objects.
    const CComponentUi ui;
    g_folder = qEnvironmentVariable("ZEPHRA_SCREENSHOT_DIR", QStringLiteral("screenshots"));
    QDir().mkpath(g_folder);

    CComPtr<IDispatch> dispatch;
    if (CZephra::CreateInstance(IID_IDispatch, dispatch.ReceiveVoid()) != S_OK)
        return 1;
    CZephra& zephra = *static_cast<CZephra*>(dispatch.Get());
    BuildModel(zephra);
    CNoTree tree;

    {
        std::unique_ptr<CDesignerSheet> sheet(CreateAppletPropertySheet(zephra, &tree, nullptr));
        sheet->resize(CDesignerSheet::PaneSize(sheet->font()));
        sheet->SetActive();
        Save(*sheet, IDD_APPLET_PARAMETERS);
    }
    {
        std::unique_ptr<CDesignerSheet> sheet(CreateItemPropertySheet(zephra, &tree, nullptr));
        sheet->resize(CDesignerSheet::PaneSize(sheet->font()));
        SelectCurrentItem(zephra, zephra.Applet().m_menus[0]->GetItem(0));
        sheet->SetActive();
        const int ids[] = {IDD_ITEM_GENERAL, IDD_MENU_STYLE, IDD_ITEM_NORMAL, IDD_ITEM_CLICK,
                           IDD_ITEM_MOUSE_OVER};
        for (int i = 0; i < sheet->count(); ++i) {
            sheet->setCurrentIndex(i);
            Save(*sheet, ids[i]);
        }
    }
    {
        CDlgFont font;
        font.m_nFont = 1;
        font.m_clrText = 0xFFFFFF;
        font.m_nFontSize = 14;
        font.m_nFontStyle = 1;
        Save(font, CDlgFont::IDD);
    }
    {
        CDlgItemImage image;
        image.Rows() = {{"/home/author/art/products.gif", "images/"},
                        {"/home/author/art/products-over.gif", "images/"},
                        {"", ""}};
        Save(image, CDlgItemImage::IDD);
        CDlgItemAudio audio;
        audio.Rows() = {{"/home/author/sound/over.au", "sounds/"}, {"", ""}};
        Save(audio, CDlgItemAudio::IDD);
    }
    {
        // The filter as the Image dialog gives it, in the locale's language.
        CWebPathFileDialog picker(
            nullptr,
            QCoreApplication::translate("CDlgItemImage",
                                        "Image Files(*.GIF,*.JPG.*.JPEG) | *.gif;*.jpg;*.jpeg ||"),
            QString(), QStringLiteral("images/"));
        // A folder of its own, so the picture shows the same files on every machine.
        QTemporaryDir folder;
        for (const char* name : {"contact.gif", "home.gif", "home-over.gif", "products.jpg"})
            QFile(folder.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
        picker.setDirectory(folder.path());
        picker.selectFile(QStringLiteral("home.gif"));
        picker.resize(picker.sizeHint().expandedTo(QSize(640, 420)));
        Save(picker, IDD_WEB_PATH_FILE, 1000, "-webpath"); // the editor's New dialog is 130 too
    }
    return g_failures == 0 ? 0 : 1;
}
