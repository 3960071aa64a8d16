#pragma once
// Shared pieces of the services tests: a recorder for URLs handed to the desktop, a stand-in
// browser program, and the fixture that gives each test a scratch registry with the component
// registered, its own data, cache and PATH folders.

#include "tests/binding/hostfixture.h"
#include "tests/support/scriptedanswerer.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QObject>
#include <QThread>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <deque>
#include <optional>
#include <sstream>
#include <sys/stat.h>

namespace servicestest {

using namespace hosttest;

// Receives the URLs given to QDesktopServices::openUrl for file: URLs.
class CUrlRecorder : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl& url) { m_urls.push_back(url); }

public:
    std::vector<QUrl> m_urls;
};

// What a stand-in browser saw.
struct CLaunch {
    std::string m_strFolder;
    std::vector<std::string> m_args;
};

class CServicesTest : public CHostTest {
protected:
    void SetUp() override {
        CHostTest::SetUp();
        for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "PATH", "HOME"}) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("XDG_DATA_HOME", Path("data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", Path("cache").c_str(), 1);
        ::setenv("HOME", Path("home").c_str(), 1);
        // Only the stand-ins are on the search path, so the machine's own browsers stay out.
        fs::create_directories(Path("path"));
        ::setenv("PATH", Path("path").c_str(), 1);
        m_answerer.Install();
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
    }

    void TearDown() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        m_answerer.Uninstall();
        for (const auto& [name, value] : m_saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        CHostTest::TearDown();
    }

    // A program at path that records its working folder and arguments, then exits. It uses
    // shell builtins only, so it runs with any PATH.
    static void WriteStandInBrowser(const std::string& path) {
        WriteFile(path, "#!/bin/sh\n"
                        "printf '%s\\n' \"$PWD\" > \"$0.log\"\n"
                        "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$0.log\"; done\n"
                        ": > \"$0.done\"\n");
        ::chmod(path.c_str(), 0755);
    }

    // Waits (up to 10 s) until the stand-in at path ran; an empty folder when it did not.
    static CLaunch WaitForLaunch(const std::string& path) {
        QElapsedTimer timer;
        timer.start();
        while (!fs::exists(path + ".done") && timer.elapsed() < 10000)
            QThread::msleep(20);
        CLaunch launch;
        if (!fs::exists(path + ".done"))
            return launch;
        std::istringstream lines(ReadFile(path + ".log"));
        std::getline(lines, launch.m_strFolder);
        for (std::string line; std::getline(lines, line);)
            launch.m_args.push_back(line);
        return launch;
    }

    // The texts of the message boxes shown since the answerer was last cleared.
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const QString& text : m_answerer.Messages())
            texts.push_back(text.toStdString());
        return texts;
    }

    CScriptedAnswerer m_answerer;
    CUrlRecorder m_urls;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

} // namespace servicestest
