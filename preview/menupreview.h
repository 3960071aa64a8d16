#pragma once
// CMenuPreview: a pane that shows a widget's menu as a visitor's browser shows it, live. It loads
// one page into a Qt WebEngine view, puts the applet block (the web form) into it and lets
// zephracore.js turn it into the menu; hover, clicks and keys work as on any page, links do not
// navigate (their address shows in the pane's bottom line instead).
//
// The pane knows nothing of the menu model: whoever shows it hands it a content provider that
// answers the block, the support files (web folder, name, local file) and the path of
// zephracore.js. The page reaches nothing else: a URL scheme handler answers the page, the
// script and exactly the listed files; every other request (file://, the network) is blocked.
// Support files with an absolute web folder ("http://host/img/") are served from their local
// file too.
//
// Start-up: the web engine starts when the pane is first shown, never before and never in a
// process without a QApplication. As root the engine is started with --no-sandbox. The URL
// scheme must have been registered before the QApplication was made (RegisterPreviewScheme);
// where it was not, or where the engine cannot run, the pane says so in one line and stays
// empty. Once started, the engine's libraries stay loaded until the process ends, so a library
// holding this pane can be unloaded.
//
// Ownership: the pane owns its view, page, profile and scheme handler and removes them when it
// goes; nothing of it stays registered with Qt.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QWebEngineProfile;
class QWebEngineView;
class CPreviewBridge;
class CPreviewPage;
class CPreviewSchemeHandler;
class CPreviewRequestFilter;

// One support file of the widget.
struct CPreviewFile {
    QString strWebPath;   // the web folder the block writes before the name ("", "img/", ...)
    QString strName;      // the file's name
    QString strLocalPath; // the local file
    bool operator==(const CPreviewFile&) const = default;
};

// What the pane shows.
struct CPreviewContent {
    QString strBlock;                // the applet block, web form
    std::vector<CPreviewFile> files; // the widget's support files
    QString strRuntimePath;          // zephracore.js
    // The cell to mark: cell addresses "M-K" from a top-level menu down (see previewpage.js).
    QStringList selection;
};

// What the pane asks its provider for: the whole content, or only the support files and the
// script. The page needs only those before it has loaded; writing the block of a large menu takes
// a while and is done once, when the page can show it.
enum class EPreviewPart { Everything, FilesOnly };

// The width presets above the view.
enum class EPreviewWidth { Desktop, Tablet, Phone };

class CMenuPreview : public QWidget {
    Q_OBJECT

public:
    using ContentProvider = std::function<CPreviewContent(EPreviewPart part)>;

    // The rendering that follows a change waits this long for the next change.
    static constexpr int kDebounceMs = 50;
    static constexpr int kTabletWidth = 768;
    static constexpr int kPhoneWidth = 390;

    explicit CMenuPreview(QWidget* parent = nullptr);
    ~CMenuPreview() override;

    // The provider is called on the GUI thread each time the pane renders (never while hidden).
    void SetContentProvider(ContentProvider provider);
    // The content changed: the pane asks the provider again kDebounceMs after the last call
    // (or when it is next shown). Nothing is sent to the page when the block, the files and the
    // script are what it already shows; a changed selection is then only marked.
    void Invalidate();
    // Asks the provider now and renders, without waiting.
    void Refresh();
    // Marks the cell at the end of path and opens the sub menus leading to it; empty clears.
    void SetSelection(const QStringList& path);

    void SetWidthPreset(EPreviewWidth width);
    EPreviewWidth WidthPreset() const { return m_width; }

    // Whether the page is loaded and has taken at least one rendering.
    bool IsReady() const { return m_bPageLoaded; }
    // The one-line notice shown instead of the view; empty while the view can show.
    QString Notice() const;
    // The view, or null before the engine started (or when it cannot).
    QWebEngineView* View() const;
    // Runs script in the page once it is loaded and calls done with its result (an empty
    // QVariant when the page goes first). For tests and measurements.
    void RunScript(const QString& script, std::function<void(const QVariant&)> done);
    // The serial number of the last rendering sent to the page.
    int RenderSerial() const { return m_nSerial; }

signals:
    // A cell of the menu was clicked; address as in CPreviewContent::selection.
    void cellClicked(const QString& address);
    // The pointer is over a link (empty when it left it).
    void linkHovered(const QString& address);
    // The page drew the frame after rendering serial.
    void rendered(int serial);
    // The engine could not start or stopped; the pane shows notice.
    void engineFailed(const QString& notice);

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend class CPreviewBridge;
    void StartEngine();
    void ShowNotice(const QString& text);
    void Render();
    void ApplyWidth();
    void Call(const QString& function, const QVariantList& arguments,
              std::function<void(const QVariant&)> done = {});
    void OnLoadFinished(bool ok);
    void OnRendered(int serial);

    ContentProvider m_provider;
    QTimer* m_pDebounce = nullptr;
    QStackedWidget* m_pStack = nullptr;
    QLabel* m_pNotice = nullptr;
    QScrollArea* m_pScroll = nullptr;
    QWidget* m_pHolder = nullptr;
    QLabel* m_pLinkLine = nullptr;
    QButtonGroup* m_pWidths = nullptr;
    EPreviewWidth m_width = EPreviewWidth::Desktop;

    // Owned, deleted in this order: view (with its page and channel), profile (with handler).
    QWebEngineView* m_pView = nullptr;
    CPreviewPage* m_pPage = nullptr;
    QWebEngineProfile* m_pProfile = nullptr;
    CPreviewSchemeHandler* m_pHandler = nullptr;
    CPreviewRequestFilter* m_pFilter = nullptr;
    CPreviewBridge* m_pBridge = nullptr;

    bool m_bStartTried = false;
    bool m_bPageLoaded = false;
    bool m_bDirty = true;
    bool m_bHasShown = false;
    int m_nSerial = 0;
    CPreviewContent m_shown;
    QStringList m_selection;
    std::vector<std::pair<QString, std::function<void(const QVariant&)>>> m_pendingScripts;
    // Cleared when the pane goes: callbacks the page runs while it is being deleted do nothing.
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};

// The preview page's URL scheme. Hosts that show previews call RegisterPreviewScheme before
// they make their QApplication (it does nothing when called again).
inline constexpr const char* kPreviewScheme = "zpreview";
void RegisterPreviewScheme();
// Whether the scheme was registered in this process.
bool IsPreviewSchemeRegistered();
// Sets what the web engine needs of the application (Qt::AA_ShareOpenGLContexts); before the
// QApplication is made.
void PrepareApplicationForPreview();
// Why the web engine cannot start in this process, or empty when it can: no QApplication (or
// not its thread), the scheme not registered, or QtWebEngineProcess missing.
QString PreviewEngineProblem();
// Keeps the web engine's libraries loaded until the process ends, even when the library that
// brought them in is unloaded: the engine cannot be unloaded once it ran, and what its libraries
// set up when they were loaded must stay reachable. Panes call it before the engine starts;
// a library holding panes calls it when it is loaded.
void KeepPreviewEngineLoaded();
// Whether a preview pane of this process started the engine.
bool PreviewEngineStarted();
