/*
 * Shows a live web preview of a menu block in a web engine page with a profile of its own. A
 * custom scheme handler serves a fixed HTML page, its three scripts and the widget's listed
 * support files, and a request filter blocks every other address or redirects a listed https
 * address to the scheme. CMenuPreview starts the engine on its first show, loads the page once,
 * and on loadFinished renders what a content provider returns; later changes pass through a
 * single-shot debounce timer into Render, which sends a full "render" with a rising serial, or
 * only "select" when nothing else changed. Scripts asked for before the page has loaded wait in
 * m_pendingScripts. The page answers through a web channel bridge, and the handler's file list is
 * shared under a mutex with the filter, which may run on another thread.
 */
#include "preview/menupreview.h"

#include "preview/previewpage_js.h"

#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLibraryInfo>
#include <QMimeDatabase>
#include <QMutex>
#include <QMutexLocker>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <dlfcn.h>
#include <map>
#include <unistd.h>

namespace {

// The only host the scheme handler answers; a request for any other host fails with UrlNotFound.
constexpr const char* kHost = "widget";
// The page's own files lie under this folder of the scheme; support files never go there.
constexpr const char* kOwnFolder = "/.zephra-preview/";

// Process-wide: set once a pane's StartEngine gets past its checks, after which
// PreviewEngineProblem no longer checks for the engine executable.
bool g_bEngineStarted = false;

// "<scheme>://widget/": the one address CPreviewPage lets the frame navigate to, and the base of
// every redirect target.
QUrl PageUrl() {
    return QUrl(QString::fromLatin1(kPreviewScheme) + QStringLiteral("://") +
                QString::fromLatin1(kHost) + QStringLiteral("/"));
}

// The address the page's block resolves against. zephracore.js follows and loads only web
// addresses, so the block sees an https site that does not exist; the filter below answers its
// requests for listed files from the scheme and blocks every other one.
constexpr const char* kBlockBase = "https://zephra-preview.invalid/";

// For example OwnPath("preview.js") is "/.zephra-preview/preview.js", which requestStarted
// compares with the request path.
QString OwnPath(const char* name) {
    return QString::fromLatin1(kOwnFolder) + QString::fromLatin1(name);
}

const char kPageHtml[] =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Preview</title>\n"
    "<style>html,body{margin:0;background:#fff}"
    "#zephra-preview-block{padding:8px}"
    ".zephra-preview-mark{outline:2px dashed #d0105a !important;outline-offset:-2px}</style>\n"
    "<base href=\"https://zephra-preview.invalid/\">\n"
    "</head><body><div id=\"zephra-preview-block\"></div>\n"
    "<script src=\"zpreview://widget/.zephra-preview/qwebchannel.js\"></script>\n"
    "<script src=\"zpreview://widget/.zephra-preview/zephracore.js\"></script>\n"
    "<script src=\"zpreview://widget/.zephra-preview/preview.js\"></script>\n"
    "</body></html>\n";

// The environment variable wins; otherwise Qt's library executables folder is used. The path only
// serves the check that the engine executable exists before the first start.
QString EngineProcessPath() {
    const QByteArray configured = qgetenv("QTWEBENGINEPROCESS_PATH");
    if (!configured.isEmpty())
        return QFile::decodeName(configured);
    return QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) +
           QStringLiteral("/QtWebEngineProcess");
}

// Chromium's sandbox refuses to run as root; everyone else keeps it.
void AllowRootWithoutSandbox() {
    // Only an effective root user gets the flag.
    if (geteuid() != 0)
        return;
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // An existing --no-sandbox is left alone. Otherwise the flag is appended with a space, so
    // "--foo" becomes "--foo --no-sandbox". StartEngine calls this before it creates its profile.
    if (flags.contains("--no-sandbox"))
        return;
    if (!flags.isEmpty())
        flags.append(' ');
    flags.append("--no-sandbox");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

// Requests from the secure page for http addresses come upgraded to https: both are one key.
QString UrlKey(const QUrl& url) {
    QUrl key = url.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery | QUrl::NormalizePathSegments);
    if (key.scheme() == QLatin1String("http"))
        key.setScheme(QStringLiteral("https"));
    return key.toString(QUrl::FullyEncoded);
}

} // namespace

// The files the page may load: the page, its scripts and the widget's support files, each by
// the address the block gives it. Answered on the GUI thread; the filter may read the list
// from another.
class CPreviewSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    explicit CPreviewSchemeHandler(QObject* parent) : QWebEngineUrlSchemeHandler(parent) {}

    void SetFiles(const CPreviewContent& content) {
        QMutexLocker lock(&m_mutex);
        m_strRuntime = content.strRuntimePath;
        m_redirects.clear();
        m_locals.clear();
        const QUrl base(QString::fromLatin1(kBlockBase));
        for (const CPreviewFile& file : content.files) {
            if (file.strName.isEmpty() || file.strLocalPath.isEmpty())
                continue;
            const QUrl url = base.resolved(QUrl(file.strWebPath + file.strName));
            if (!url.isValid())
                continue;
            // The first file listed under an address answers it.
            const auto index = static_cast<int>(m_locals.size());
            // emplace fails on a key that is already there, and then nothing is pushed, so every
            // index in m_redirects stays a valid position in m_locals.
            if (m_redirects.emplace(UrlKey(url), index).second)
                m_locals.push_back(file.strLocalPath);
        }
    }

    // Where a request for an address outside the scheme goes: the scheme URL of the listed
    // file it names, or an empty URL (blocked).
    QUrl Redirect(const QUrl& url) {
        QMutexLocker lock(&m_mutex);
        const auto found = m_redirects.find(UrlKey(url));
        if (found == m_redirects.end())
            return {};
        // For index 3 the target is "<scheme>://widget/.zephra-preview/file/3", which
        // requestStarted maps back to m_locals[3].
        QUrl target = PageUrl();
        target.setPath(OwnPath("file/") + QString::number(found->second));
        return target;
    }

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const QUrl url = job->requestUrl();
        const QString path = url.path();
        // The fixed page and scripts are answered without the mutex; only the runtime path and the
        // listed files need it.
        if (url.host() != QLatin1String(kHost)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        if (path == QLatin1String("/")) {
            ReplyBytes(job, "text/html", QByteArray(kPageHtml));
            return;
        }
        if (path == OwnPath("preview.js")) {
            ReplyBytes(job, "text/javascript", QByteArray(kPreviewPageScript));
            return;
        }
        if (path == OwnPath("qwebchannel.js")) {
            ReplyFile(job, QStringLiteral(":/qtwebchannel/qwebchannel.js"));
            return;
        }
        QString local;
        {
            // The lock is held only while the path is copied; the file is opened after it is
            // released.
            QMutexLocker lock(&m_mutex);
            if (path == OwnPath("zephracore.js")) {
                local = m_strRuntime;
            } else if (path.startsWith(OwnPath("file/"))) {
                bool ok = false;
                // "file/abc" fails the number conversion and "file/-1" fails the bounds check. An
                // index left over from an earlier list that is now shorter is also out of range;
                // all three leave local empty.
                const int index = path.mid(OwnPath("file/").size()).toInt(&ok);
                if (ok && index >= 0 && index < static_cast<int>(m_locals.size()))
                    local = m_locals[static_cast<size_t>(index)];
            }
        }
        // local is also empty when no runtime path has been set yet.
        if (local.isEmpty()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        ReplyFile(job, local);
    }

private:
    static void ReplyBytes(QWebEngineUrlRequestJob* job, const char* mime,
                           const QByteArray& bytes) {
        // The buffer is a child of the job, so it is freed together with the job.
        auto* buffer = new QBuffer(job);
        buffer->setData(bytes);
        buffer->open(QIODevice::ReadOnly);
        job->reply(mime, buffer);
    }

    static void ReplyFile(QWebEngineUrlRequestJob* job, const QString& path) {
        // Only regular files (a resource path counts as one); never a folder or a device.
        const QFileInfo info(path);
        // The file is a child of the job as well, and is freed with it even when the request fails
        // below.
        auto* file = new QFile(path, job);
        // A path starting with ':' is a Qt resource and passes without the regular-file test.
        if (!(path.startsWith(QLatin1Char(':')) || info.isFile()) ||
            !file->open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // The media type is found from the file extension alone; ".js" always answers
        // text/javascript, whatever the database names.
        static const QMimeDatabase database;
        QByteArray mime =
            database.mimeTypeForFile(info, QMimeDatabase::MatchExtension).name().toLatin1();
        if (path.endsWith(QLatin1String(".js")))
            mime = "text/javascript";
        job->reply(mime, file);
    }

    // Guards the three fields below, which SetFiles writes on the GUI thread and Redirect reads
    // from the filter.
    QMutex m_mutex;
    QString m_strRuntime;
    // Maps UrlKey(address) to an index into m_locals.
    std::map<QString, int> m_redirects;
    std::vector<QString> m_locals;
};

// Keeps the page off the disk and the network: requests outside the scheme are blocked, except
// for the addresses of listed support files, which are answered from their local file.
class CPreviewRequestFilter : public QWebEngineUrlRequestInterceptor {
public:
    CPreviewRequestFilter(CPreviewSchemeHandler& handler, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent), m_handler(handler) {}

    // Requests for the scheme and for data: addresses pass untouched; any other address is
    // redirected when the handler lists it, and blocked otherwise.
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl url = info.requestUrl();
        if (url.scheme() == QLatin1String(kPreviewScheme) || url.scheme() == QLatin1String("data"))
            return;
        const QUrl target = m_handler.Redirect(url);
        if (target.isEmpty())
            info.block(true);
        else
            info.redirect(target);
    }

private:
    // The handler and the filter are both children of the same profile, so the reference lives as
    // long as the filter does.
    CPreviewSchemeHandler& m_handler;
};

// Stays on the preview page: only the page itself is ever loaded.
class CPreviewPage : public QWebEnginePage {
public:
    CPreviewPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

protected:
    // Only main-frame loads of PageUrl() pass, and not when they come from a link click or a form
    // submission, so clicking a link in the preview goes nowhere.
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        return isMainFrame && type != NavigationTypeLinkClicked &&
               type != NavigationTypeFormSubmitted && url == PageUrl();
    }
};

// The page's end of the channel (object "host" in previewpage.js).
class CPreviewBridge : public QObject {
    Q_OBJECT

public:
    explicit CPreviewBridge(CMenuPreview& pane) : m_pane(pane) {}

public slots:
    void cellClicked(const QString& address) { emit m_pane.cellClicked(address); }
    // The serial is the one Render passed with "render", so a listener can tell which render has
    // finished.
    void rendered(int serial) { m_pane.OnRendered(serial); }

private:
    CMenuPreview& m_pane;
};

// Qt requires schemes to be registered before the application object exists; calling this a second
// time does nothing.
void RegisterPreviewScheme() {
    if (IsPreviewSchemeRegistered())
        return;
    QWebEngineUrlScheme scheme(kPreviewScheme);
    // Host syntax gives the URLs a host part, which requestStarted checks against kHost.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Like https to the page: its own files load, the disk (file://) does not.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

bool IsPreviewSchemeRegistered() {
    // An unknown name gives a scheme whose name differs, so the comparison is false.
    return QWebEngineUrlScheme::schemeByName(kPreviewScheme).name() == kPreviewScheme;
}

void PrepareApplicationForPreview() {
    // QtWebEngine needs shared OpenGL contexts, set before the QApplication is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

// Returns the first problem found, or an empty string. The order is: a QApplication whose thread
// is the caller's, the scheme registered, and the engine executable (checked only before the first
// start).
QString PreviewEngineProblem() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr || QThread::currentThread() != app->thread())
        return QCoreApplication::translate("CMenuPreview",
                                           "The live preview needs the program's window system.");
    if (!IsPreviewSchemeRegistered())
        return QCoreApplication::translate("CMenuPreview",
                                           "The live preview is not available in this program.");
    if (!g_bEngineStarted && !QFileInfo(EngineProcessPath()).isExecutable())
        return QCoreApplication::translate(
            "CMenuPreview", "The live preview cannot start: QtWebEngineProcess is missing.");
    return {};
}

// RTLD_NOLOAD only takes libraries that are already loaded, and RTLD_NODELETE keeps them mapped
// after any later dlclose; a library that is not loaded stays unloaded.
void KeepPreviewEngineLoaded() {
    for (const char* name :
         {"libQt6WebEngineCore.so.6", "libQt6WebEngineWidgets.so.6", "libQt6WebChannel.so.6"})
        dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

bool PreviewEngineStarted() {
    return g_bEngineStarted;
}

// Builds only the widgets; the engine waits for the first showEvent.
CMenuPreview::CMenuPreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("livePreview"));
    // Each Invalidate restarts the timer, so a burst of changes gives one Render kDebounceMs after
    // the last change.
    m_pDebounce = new QTimer(this);
    m_pDebounce->setSingleShot(true);
    m_pDebounce->setInterval(kDebounceMs);
    connect(m_pDebounce, &QTimer::timeout, this, [this] { Render(); });

    auto* presets = new QHBoxLayout;
    presets->setContentsMargins(0, 0, 0, 0);
    presets->setSpacing(2);
    m_pWidths = new QButtonGroup(this);
    m_pWidths->setExclusive(true);
    // The labels are marked with QT_TR_NOOP and translated when the button is made. Each button's
    // id is its enum value, so idClicked maps straight back to a preset.
    const struct {
        EPreviewWidth width;
        const char* text;
        const char* name;
        QString tip;
    } widths[] = {{EPreviewWidth::Desktop, QT_TR_NOOP("Desktop"), "previewDesktop",
                   tr("The menu shown whole, as on a wide screen")},
                  {EPreviewWidth::Tablet, QT_TR_NOOP("Tablet"), "previewTablet",
                   tr("A page %1 pixels wide, as on a tablet").arg(kTabletWidth)},
                  {EPreviewWidth::Phone, QT_TR_NOOP("Phone"), "previewPhone",
                   tr("A page %1 pixels wide, as on a phone").arg(kPhoneWidth)}};
    for (const auto& entry : widths) {
        auto* button = new QToolButton(this);
        button->setText(tr(entry.text));
        button->setToolTip(entry.tip);
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setChecked(entry.width == m_width);
        m_pWidths->addButton(button, static_cast<int>(entry.width));
        presets->addWidget(button);
    }
    presets->addStretch(1);
    connect(m_pWidths, &QButtonGroup::idClicked, this,
            [this](int id) { SetWidthPreset(static_cast<EPreviewWidth>(id)); });

    m_pNotice = new QLabel(this);
    m_pNotice->setObjectName(QStringLiteral("livePreviewNotice"));
    m_pNotice->setAlignment(Qt::AlignCenter);
    m_pNotice->setWordWrap(true);

    // The view is added to this holder later, between two stretches that centre it.
    m_pHolder = new QWidget;
    auto* holderLayout = new QHBoxLayout(m_pHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    m_pScroll = new QScrollArea(this);
    m_pScroll->setWidgetResizable(true);
    m_pScroll->setFrameShape(QFrame::StyledPanel);
    m_pScroll->setWidget(m_pHolder);

    m_pStack = new QStackedWidget(this);
    m_pStack->addWidget(m_pNotice);
    m_pStack->addWidget(m_pScroll);

    m_pLinkLine = new QLabel(this);
    m_pLinkLine->setObjectName(QStringLiteral("livePreviewLink"));
    m_pLinkLine->setTextFormat(Qt::PlainText);
    m_pLinkLine->setMinimumWidth(1);
    // The ignored horizontal policy keeps a long link text from widening the pane.
    m_pLinkLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // A single space keeps the line's height while no link is hovered.
    m_pLinkLine->setText(QStringLiteral(" "));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(presets);
    layout->addWidget(m_pStack, 1);
    layout->addWidget(m_pLinkLine);
    // Narrow enough for any window that holds it; the presets are cut rather than the window.
    setMinimumSize(80, 80);
}

// Setting m_pAlive false stops pending runJavaScript callbacks from calling their done functions.
CMenuPreview::~CMenuPreview() {
    *m_pAlive = false;
    // The page goes before its profile, and both before the handler the profile calls.
    delete m_pView;
    delete m_pPage;
    delete m_pProfile;
}

QWebEngineView* CMenuPreview::View() const {
    return m_pView;
}

// Empty while the view is shown.
QString CMenuPreview::Notice() const {
    return m_pStack->currentWidget() == m_pNotice ? m_pNotice->text() : QString();
}

void CMenuPreview::SetContentProvider(ContentProvider provider) {
    m_provider = std::move(provider);
    Invalidate();
}

// When the pane is hidden, the key is only marked dirty; showEvent renders it later.
void CMenuPreview::Invalidate() {
    m_bDirty = true;
    if (isVisible())
        m_pDebounce->start();
}

// Renders at once and drops any debounce already under way.
void CMenuPreview::Refresh() {
    m_bDirty = true;
    m_pDebounce->stop();
    Render();
}

// The selection is sent only to a page that shows current content; otherwise the next Render sends
// the selection the provider gives.
void CMenuPreview::SetSelection(const QStringList& path) {
    m_selection = path;
    if (m_bPageLoaded && !m_bDirty)
        Call(QStringLiteral("select"), {path});
}

void CMenuPreview::SetWidthPreset(EPreviewWidth width) {
    m_width = width;
    if (QAbstractButton* button = m_pWidths->button(static_cast<int>(width)))
        button->setChecked(true);
    ApplyWidth();
}

// A width of 0 means the desktop preset. With Tablet the view gets the fixed width kTabletWidth,
// the holder the same minimum width, and the scroll area a horizontal bar as needed.
void CMenuPreview::ApplyWidth() {
    if (m_pView == nullptr)
        return;
    // A fixed width wider than the pane scrolls sideways; the desktop follows the pane.
    const int width = m_width == EPreviewWidth::Tablet  ? kTabletWidth
                      : m_width == EPreviewWidth::Phone ? kPhoneWidth
                                                        : 0;
    if (width == 0) {
        m_pView->setMinimumWidth(0);
        m_pView->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        m_pView->setFixedWidth(width);
    }
    m_pHolder->setMinimumWidth(width);
    m_pScroll->setHorizontalScrollBarPolicy(width == 0 ? Qt::ScrollBarAlwaysOff
                                                       : Qt::ScrollBarAsNeeded);
    // The desktop preset keeps the full menu however narrow the pane; the others collapse it
    // as a phone or tablet would: the block is rendered again for the new preset.
    if (m_nSerial > 0) {
        // Clearing m_shown makes Render's comparison fail, forcing a full "render" that carries
        // the new desktop flag.
        m_shown = CPreviewContent();
        Render();
    }
}

// The first show starts the engine. A dirty pane then renders through a zero timer on the first
// show, so the work runs after the event, and through the debounce on later shows.
void CMenuPreview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_bStartTried)
        StartEngine();
    if (m_bDirty && m_pPage != nullptr) {
        if (m_bHasShown)
            m_pDebounce->start();
        else
            QTimer::singleShot(0, this, [this] { Render(); });
    }
    m_bHasShown = true;
}

void CMenuPreview::ShowNotice(const QString& text) {
    m_pNotice->setText(text);
    m_pStack->setCurrentWidget(m_pNotice);
}

// Runs once per pane. On failure the notice is shown, m_pPage stays null and RunScript answers
// every done function with an empty QVariant.
void CMenuPreview::StartEngine() {
    m_bStartTried = true;
    const QString problem = PreviewEngineProblem();
    if (!problem.isEmpty()) {
        ShowNotice(problem);
        emit engineFailed(problem);
        return;
    }
    AllowRootWithoutSandbox();
    KeepPreviewEngineLoaded();
    g_bEngineStarted = true;

    // A profile of our own, kept in memory: nothing of the author's pages is stored, and the
    // handler and filter go with the pane.
    m_pProfile = new QWebEngineProfile;
    // The handler and the filter are children of the profile and go with it.
    m_pHandler = new CPreviewSchemeHandler(m_pProfile);
    m_pFilter = new CPreviewRequestFilter(*m_pHandler, m_pProfile);
    m_pProfile->installUrlSchemeHandler(kPreviewScheme, m_pHandler);
    m_pProfile->setUrlRequestInterceptor(m_pFilter);
    m_pProfile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);

    // The page has no parent; the destructor deletes it before the profile.
    m_pPage = new CPreviewPage(m_pProfile, nullptr);
    QWebEngineSettings* settings = m_pPage->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    m_pBridge = new CPreviewBridge(*this);
    // The bridge is a child of the page, and the channel below is as well.
    m_pBridge->setParent(m_pPage);
    auto* channel = new QWebChannel(m_pPage);
    channel->registerObject(QStringLiteral("host"), m_pBridge);
    m_pPage->setWebChannel(channel);

    m_pView = new QWebEngineView;
    m_pView->setObjectName(QStringLiteral("livePreviewView"));
    m_pView->setPage(m_pPage);
    m_pView->setContextMenuPolicy(Qt::NoContextMenu);
    // The constructor gave m_pHolder a QHBoxLayout, so this cast holds.
    auto* holderLayout = static_cast<QHBoxLayout*>(m_pHolder->layout());
    holderLayout->addStretch(0);
    holderLayout->addWidget(m_pView, 1);
    holderLayout->addStretch(0);
    ApplyWidth();
    m_pStack->setCurrentWidget(m_pScroll);

    connect(m_pPage, &QWebEnginePage::loadFinished, this, [this](bool ok) { OnLoadFinished(ok); });
    connect(m_pPage, &QWebEnginePage::linkHovered, this, [this](const QString& url) {
        // Links inside the widget's web folder show as the block writes them.
        QString shown = url;
        const QString base = QString::fromLatin1(kBlockBase);
        if (shown.startsWith(base))
            shown = shown.mid(base.size());
        m_pLinkLine->setText(shown.isEmpty() ? QStringLiteral(" ") : shown);
        m_pLinkLine->setToolTip(shown);
        emit linkHovered(shown);
    });
    connect(m_pPage, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                // A normal end is not reported; any other end marks the page unloaded, so scripts
                // queue until a new load.
                if (status == QWebEnginePage::NormalTerminationStatus)
                    return;
                m_bPageLoaded = false;
                const QString text =
                    tr("The live preview stopped (its web engine ended with code %1).").arg(code);
                ShowNotice(text);
                emit engineFailed(text);
            });
    // The page loads zephracore.js once: the files must be known before it loads.
    if (m_provider) {
        // Only the file list is asked for here, so that zephracore.js and the support files can be
        // served during the first load.
        m_pHandler->SetFiles(m_provider(EPreviewPart::FilesOnly));
        m_bDirty = true;
    }
    m_pPage->load(PageUrl());
}

// After a failed load m_bPageLoaded stays false and the queued scripts stay queued.
void CMenuPreview::OnLoadFinished(bool ok) {
    if (!ok) {
        const QString text = tr("The live preview could not load its page.");
        ShowNotice(text);
        emit engineFailed(text);
        return;
    }
    m_bPageLoaded = true;
    m_bDirty = true;
    Render();
    // The queue is moved out first; with m_bPageLoaded now true, each script runs at once instead
    // of queueing again.
    auto pending = std::move(m_pendingScripts);
    m_pendingScripts.clear();
    for (auto& [script, done] : pending)
        RunScript(script, std::move(done));
}

// m_bDirty is cleared even when the runtime file is missing, so nothing is retried until the next
// Invalidate or Refresh.
void CMenuPreview::Render() {
    if (!m_bPageLoaded || !m_provider)
        return;
    CPreviewContent content = m_provider(EPreviewPart::Everything);
    m_bDirty = false;
    if (!QFileInfo(content.strRuntimePath).isFile()) {
        ShowNotice(tr("The live preview needs zephracore.js beside the component."));
        return;
    }
    m_pStack->setCurrentWidget(m_pScroll);
    m_selection = content.selection;
    // Same block, files and runtime: only the selection is sent. Otherwise the handler learns the
    // new files before the page is asked to render, so the page's requests for them resolve.
    if (m_nSerial > 0 && content.strBlock == m_shown.strBlock && content.files == m_shown.files &&
        content.strRuntimePath == m_shown.strRuntimePath) {
        Call(QStringLiteral("select"), {m_selection});
    } else {
        m_pHandler->SetFiles(content);
        ++m_nSerial;
        // The last argument is true only for the desktop preset.
        Call(QStringLiteral("render"),
             {m_nSerial, content.strBlock, m_selection, m_width == EPreviewWidth::Desktop});
        m_shown = std::move(content);
    }
}

void CMenuPreview::OnRendered(int serial) {
    emit rendered(serial);
}

// For example Call("select", {QStringList{"a","b"}}) runs zephraPreview.select.apply(null,
// [["a","b"]]).
void CMenuPreview::Call(const QString& function, const QVariantList& arguments,
                        std::function<void(const QVariant&)> done) {
    // Every argument crosses as JSON, so no text of the widget is ever read as script.
    const QByteArray json =
        QJsonDocument(QJsonArray::fromVariantList(arguments)).toJson(QJsonDocument::Compact);
    RunScript(
        QStringLiteral("zephraPreview.%1.apply(null, %2)").arg(function, QString::fromUtf8(json)),
        std::move(done));
}

void CMenuPreview::RunScript(const QString& script, std::function<void(const QVariant&)> done) {
    // With no page after a failed start, done gets an empty QVariant; before the start, or while
    // loading, the script queues for OnLoadFinished.
    if (m_pPage == nullptr || !m_bPageLoaded) {
        if (m_pPage == nullptr && m_bStartTried) {
            if (done)
                done(QVariant());
            return;
        }
        m_pendingScripts.emplace_back(script, std::move(done));
        return;
    }
    if (!done) {
        m_pPage->runJavaScript(script);
        return;
    }
    // The callback may arrive after the pane is gone; it calls done only while the shared flag
    // still exists and is true.
    std::weak_ptr<bool> alive = m_pAlive;
    m_pPage->runJavaScript(script, [alive, done = std::move(done)](const QVariant& result) {
        const auto lock = alive.lock();
        if (lock && *lock)
            done(result);
    });
}

#include "menupreview.moc"
