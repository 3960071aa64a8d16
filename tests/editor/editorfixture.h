#pragma once
// The editor as an author meets it, under the offscreen platform: a scratch folder with its own
// registry, a copy of the built component registered there (with the shipped templates beside
// it), a program folder of its own, and an answerer that takes every prompt of the editor and
// the component. Our own modal dialogs are driven by CDialogDriver, which finds them by their
// number when they open; a dialog nobody expected is closed and fails the test instead of
// hanging it.

#include "editor/app.h"
#include "editor/document.h"
#include "editor/mainframe.h"
#include "editor/settings.h"
#include "editor/view.h"
#include "tests/binding/hostfixture.h"
#include "tests/support/scriptedanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWindow>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <ostream>

// Readable failures for Qt texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace editortest {

using namespace hosttest;

// Runs a handler on each of our modal dialogs as it opens, in the order expected.
class CDialogDriver : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(QDialog&)>;

    CDialogDriver() {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &CDialogDriver::Poll);
        m_timer.start();
    }
    ~CDialogDriver() override {
        EXPECT_TRUE(m_expected.empty()) << m_expected.size() << " dialog(s) never opened, next "
                                        << m_expected.front().first.toStdString();
    }

    // When the dialog with objectName id opens, handler runs on it (it must close it, or leave
    // it to a later Expect of the same dialog).
    void Expect(int id, Handler handler) {
        m_expected.emplace_back(QString::number(id), std::move(handler));
    }

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (dialog == nullptr || !dialog->isVisible() || dialog == m_pLast) {
            return;
        }
        if (!m_expected.empty() && m_expected.front().first == dialog->objectName()) {
            // The handler runs from a timer of its own, so this one keeps polling while a
            // dialog the handler opens runs its loop.
            auto handler = std::make_shared<Handler>(std::move(m_expected.front().second));
            m_expected.pop_front();
            m_pLast = dialog;
            QPointer<QDialog> guarded(dialog);
            QTimer::singleShot(0, this, [this, handler, guarded] {
                if (guarded)
                    (*handler)(*guarded);
                m_pLast = nullptr;
            });
            return;
        }
        // Nobody asked for this one: close it so the test ends.
        if (++m_nStrayPolls > 50) {
            ADD_FAILURE() << "unexpected dialog " << dialog->objectName().toStdString() << " \""
                          << dialog->windowTitle().toStdString() << "\"";
            m_nStrayPolls = 0;
            dialog->reject();
        }
    }

    QTimer m_timer;
    std::deque<std::pair<QString, Handler>> m_expected;
    QDialog* m_pLast = nullptr;
    int m_nStrayPolls = 0;
};

// Controls of a dialog by number.
template <class T = QWidget> T* Control(QWidget& parent, int id) {
    T* control = parent.findChild<T*>(QString::number(id));
    EXPECT_NE(control, nullptr) << "no control " << id << " in "
                                << parent.objectName().toStdString();
    return control;
}

inline void SetEdit(QWidget& dialog, int id, const QString& text) {
    if (auto* edit = Control<QLineEdit>(dialog, id))
        edit->setText(text);
}

inline void Click(QWidget& dialog, int id) {
    if (auto* button = Control<QAbstractButton>(dialog, id))
        button->click();
}

// The editor's settings as they lie in the registry, beside the typed accessors: what an earlier
// run wrote, and what this one writes, in the stored form.
inline std::string SettingsKey(const std::string& section) {
    return CEditorSettings::Key() + "\\" + section;
}
inline int StoredInt(const std::string& section, const std::string& entry, int missing = -1) {
    CRegKey key;
    DWORD value = 0;
    if (key.Open(HKEY_CURRENT_USER, SettingsKey(section)) != ERROR_SUCCESS ||
        key.QueryDWORDValue(entry, value) != ERROR_SUCCESS)
        return missing;
    return static_cast<int>(value);
}
inline std::string StoredText(const std::string& section, const std::string& entry) {
    CRegKey key;
    std::string value;
    if (key.Open(HKEY_CURRENT_USER, SettingsKey(section)) != ERROR_SUCCESS ||
        key.QueryStringValue(entry, value) != ERROR_SUCCESS)
        return std::string();
    return value;
}
inline void StoreInt(const std::string& section, const std::string& entry, int value) {
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, SettingsKey(section)), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDWORDValue(entry, static_cast<DWORD>(value)), ERROR_SUCCESS);
}
inline void StoreText(const std::string& section, const std::string& entry,
                      const std::string& value) {
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, SettingsKey(section)), ERROR_SUCCESS);
    ASSERT_EQ(key.SetStringValue(entry, value), ERROR_SUCCESS);
}

class CEditorTest : public CHostTest {
protected:
    void SetUp() override {
        CHostTest::SetUp();
        m_strComponentFolder = Path("component");
        InstallComponent(m_strComponentFolder);
        CopyTemplates(m_strComponentFolder);
        m_strProgramFolder = Path("program");
        fs::create_directories(m_strProgramFolder);
        m_answerer.Install();
    }

    void TearDown() override {
        m_pApp.reset();
        m_answerer.Uninstall();
        CHostTest::TearDown();
    }

    // Starts the editor with these arguments; the result of its start-up.
    bool Start(const QStringList& arguments = {}) {
        m_pApp = std::make_unique<CBrimbleToolApp>(QString::fromStdString(m_strProgramFolder));
        return m_pApp->InitInstance(arguments);
    }

    CBrimbleToolDoc& Doc() { return *m_pApp->Document(); }
    CMainFrame& Frame() { return *m_pApp->MainFrame(); }
    // The main window's title as the window system shows it, the modified mark resolved.
    QString ShownTitle() {
        QWindow* window = Frame().windowHandle();
        return window != nullptr ? window->title() : QStringLiteral("(not shown)");
    }
    CBrimbleToolView& View() { return *Frame().View(); }
    CPlaquet& Widget() { return *Doc().Widget(); }

    // Runs a command as the menu does.
    void Command(int id) {
        QAction* action = Frame().Action(id);
        ASSERT_NE(action, nullptr) << id;
        action->trigger();
    }

    // The shipped sample widget with its images, copied into the scratch folder.
    std::string Sample() { return CopySample(Path("sample")); }

    std::string m_strComponentFolder;
    std::string m_strProgramFolder;
    CScriptedAnswerer m_answerer;
    std::unique_ptr<CBrimbleToolApp> m_pApp;
};

} // namespace editortest
