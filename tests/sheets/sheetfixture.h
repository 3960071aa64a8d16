#pragma once
// The sheets over a real menu component, as the designer holds them: a CZephra made by the
// class factory's creation function, its current item and menu set the way the designer sets
// them, a fake tree that records node renames, and the scripted answerer on the prompt seam.

#include "component/designer/designersheet.h"
#include "component/server/ui/prompt.h"
#include "component/server/zephra.h"
#include "platform/com/com.h"
#include "tests/support/scriptedanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace sheettest {

class CFakeTree : public IDesignerTree {
public:
    void SetSelectedNodeText(const QString& text) override {
        m_strText = text;
        ++m_nRenames;
    }
    QString m_strText;
    int m_nRenames = 0;
};

inline QVariantMap FileAnswer(const QString& path, const QString& webPath) {
    return {{QStringLiteral("path"), path}, {QStringLiteral("webPath"), webPath}};
}

// A control of a page or dialog by its design id.
template <typename T = QWidget> T* Control(QWidget* parent, int id) {
    T* control = parent->findChild<T*>(QString::number(id));
    EXPECT_NE(control, nullptr) << "no control " << id;
    return control;
}

// Runs action once the next modal dialog is up, then leaves it to action to close it. A dialog
// that never comes is caught by the test's timeout.
inline void WhenModal(std::function<void(QDialog*)> action) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        timer->stop();
        timer->deleteLater();
        action(dialog);
    });
    timer->start();
}

class CSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CZephra::CreateInstance(IID_IDispatch, m_dispatch.ReceiveVoid()), S_OK);
        m_pZephra = static_cast<CZephra*>(m_dispatch.Get());
        m_answerer.Install();
    }
    void TearDown() override {
        m_pWindow.reset();
        m_answerer.Uninstall();
        // The sheets ask messages, colours and web-path files, nothing else.
        for (const CPromptRequest& r : m_answerer.All()) {
            EXPECT_TRUE(r.m_kind == kPromptMessage || r.m_kind == kPromptColor ||
                        r.m_kind == kPromptWebPathFile)
                << r.m_kind.toStdString();
        }
    }

    CZephra& Zephra() { return *m_pZephra; }
    CAppletParameters& Applet() { return m_pZephra->Applet(); }

    // A window holding both sheets, shown (offscreen) so focus and visibility behave.
    void MakeSheets() {
        m_pWindow = std::make_unique<QWidget>();
        m_pAppletSheet = CreateAppletPropertySheet(Zephra(), &m_tree, m_pWindow.get());
        m_pItemSheet = CreateItemPropertySheet(Zephra(), &m_tree, m_pWindow.get());
        m_pAppletSheet->resize(CDesignerSheet::PaneSize(m_pAppletSheet->font()));
        m_pItemSheet->resize(CDesignerSheet::PaneSize(m_pItemSheet->font()));
        m_pItemSheet->hide();
        m_pWindow->show();
    }
    // What the designer does when an item node is selected.
    void SelectItem(CZephraItem* item) {
        m_pAppletSheet->hide();
        m_pItemSheet->show();
        SelectCurrentItem(Zephra(), item);
        m_pItemSheet->SetActive();
    }
    void SelectRoot() {
        m_pItemSheet->hide();
        m_pAppletSheet->show();
        Zephra().SetCurrentItem(nullptr);
        Zephra().SetCurrentMenu(nullptr);
        m_pAppletSheet->SetActive();
    }
    // Shows the item sheet's page with this tab label (through the tab change).
    QWidget* ItemTab(const QString& label) {
        for (int i = 0; i < m_pItemSheet->count(); ++i)
            if (m_pItemSheet->tabText(i) == label) {
                m_pItemSheet->setCurrentIndex(i);
                return m_pItemSheet->widget(i);
            }
        ADD_FAILURE() << "no tab " << label.toStdString();
        return nullptr;
    }

    CComPtr<IDispatch> m_dispatch;
    CZephra* m_pZephra = nullptr;
    CScriptedAnswerer m_answerer;
    CFakeTree m_tree;
    std::unique_ptr<QWidget> m_pWindow;
    CDesignerSheet* m_pAppletSheet = nullptr;
    CDesignerSheet* m_pItemSheet = nullptr;
};

} // namespace sheettest
