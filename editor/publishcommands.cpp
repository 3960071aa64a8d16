/*
 * Implements Publish to Folder and Check Menu on the document's widget, asking and telling only
 * through EditorPrompt(). PublishToFolder picks a folder and builds a CPublishPlan from the
 * widget's sources. It asks once before replacing clashing files, then writes and reports what was
 * written, skipped or not copied. ShowCheck reuses or creates one CDlgCheckMenu, found by object
 * name. Its Refresh parses the tab-separated findings of CheckMenu into rows and keeps each row's
 * key hidden. OpenAt sends that key to ConfigAt, marks the document changed and updates the view
 * when accepted, then checks again.
 */
#include "editor/publishcommands.h"

#include "binding/publishfolder.h"
#include "editor/document.h"
#include "editor/prompt.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The size is passed, so the whole string is decoded as UTF-8.
QString FromStd(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Puts each path on its own indented line: {"a.css", "b.js"} gives "\n  a.css\n  b.js", and an
// empty vector gives an empty string. Callers append the result straight after a heading.
QString Listed(const std::vector<std::string>& paths) {
    QString out;
    for (const std::string& path : paths)
        out += QStringLiteral("\n  ") + FromStd(path);
    return out;
}

// The component reports its findings in fixed English, which scripts read; the list shows them
// in the user's language. A finding of a form not known here is shown as it came.
QString ShownState(const QString& state) {
    if (state == QLatin1String("normal"))
        return QCoreApplication::translate("CDlgCheckMenu", "normal");
    if (state == QLatin1String("mouse-over"))
        return QCoreApplication::translate("CDlgCheckMenu", "mouse-over");
    if (state == QLatin1String("clicked"))
        return QCoreApplication::translate("CDlgCheckMenu", "clicked");
    return state;
}

// Tries the forms in order, and the first one whose anchored pattern matches the whole text wins.
// Its captures fill %1, %2 in turn: "text contrast 3.2:1 is below 4.5:1" becomes the translated
// text with 3.2 and 4.5 filled in. Text matching no form is returned unchanged.
QString ShownFinding(const QString& what) {
    // QT_TRANSLATE_NOOP only marks these texts for the catalogue under "CDlgCheckMenu". The
    // translate call below looks them up in that same context.
    static const struct {
        const char* pattern;
        const char* text;
    } kForms[] = {
        {R"(^text contrast (\S+):1 is below (\S+):1$)",
         QT_TRANSLATE_NOOP("CDlgCheckMenu", "text contrast %1:1 is below %2:1")},
        {R"(^no accessible name: no label and no description$)",
         QT_TRANSLATE_NOOP("CDlgCheckMenu", "no accessible name: no label and no description")},
        {R"(^javascript: link, which the menu does not follow$)",
         QT_TRANSLATE_NOOP("CDlgCheckMenu", "javascript: link, which the menu does not follow")},
        {R"(^no link and no sub menu: the item leads nowhere$)",
         QT_TRANSLATE_NOOP("CDlgCheckMenu", "no link and no sub menu: the item leads nowhere")},
        {R"(^same label as item (\d+) of its menu$)",
         QT_TRANSLATE_NOOP("CDlgCheckMenu", "same label as item %1 of its menu")},
        {R"(^opens a menu at level (\d+), deeper than (\d+) levels are hard to use on phones$)",
         QT_TRANSLATE_NOOP("CDlgCheckMenu",
                           "opens a menu at level %1, deeper than %2 levels are hard to use on "
                           "phones")},
    };
    for (const auto& form : kForms) {
        const QRegularExpressionMatch match =
            QRegularExpression(QString::fromLatin1(form.pattern)).match(what);
        if (!match.hasMatch())
            continue;
        QString text = QCoreApplication::translate("CDlgCheckMenu", form.text);
        // Forms without groups have lastCapturedIndex 0, so their text gets no arg call.
        for (int i = 1; i <= match.lastCapturedIndex(); ++i)
            text = text.arg(match.captured(i));
        return text;
    }
    return what;
}
} // namespace

// The object name "CheckMenu" is set by the constructor. With WA_DeleteOnClose, a closed list is
// deleted, so the next call finds none and builds a new one.
void ShowCheck(QMainWindow& frame, CBrimbleToolDoc& document) {
    // One list at a time: a second Check Menu brings the first one back, checked again.
    auto* dialog = frame.findChild<CDlgCheckMenu*>(QStringLiteral("CheckMenu"));
    if (dialog == nullptr) {
        dialog = new CDlgCheckMenu(document, &frame);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    // On failure, close() also deletes a list just created, because of WA_DeleteOnClose.
    if (!dialog->Refresh()) {
        dialog->close();
        return;
    }
    // raise and activateWindow bring an already open list to the front.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void PublishToFolder(QWidget* owner, CBrimbleToolDoc& document) {
    CPlaquet* widget = document.Widget();
    if (widget == nullptr)
        return;
    CEditorPrompt& prompt = EditorPrompt();
    try {
        // Checked before the folder chooser, so a widget with unread menus never gets as far as
        // choosing a folder.
        if (widget->GetMenuReadError()) {
            prompt.Message(
                owner, QCoreApplication::translate("CPublishCommands",
                                                   "The menus of this widget could not be read; "
                                                   "nothing was published."));
            return;
        }
        // The chooser starts in the document's folder, or in no folder when the document has never
        // been saved.
        const QString folder = prompt.ChooseFolder(
            owner, QCoreApplication::translate("CPublishCommands", "Publish to Folder"),
            document.PathName().isEmpty() ? QString()
                                          : QFileInfo(document.PathName()).absolutePath());
        // An empty result is a cancel.
        if (folder.isEmpty())
            return;
        // completeBaseName drops only the last suffix: "main.menu.wgt" gives "main.menu". An
        // unsaved document falls back to "menu".
        QString base = QFileInfo(document.PathName()).completeBaseName();
        if (base.isEmpty())
            base = QStringLiteral("menu");
        CPublishPlan plan(folder.toStdString(), PublishSources(*widget, base.toStdString()));
        bool replace = false;
        // One question covers every clash. No is the default, so pressing Enter keeps the files.
        if (!plan.Clashes().empty()) {
            const auto answer = prompt.Message(
                owner,
                QCoreApplication::translate(
                    "CPublishCommands", "These files in %1 hold something else:%2\n\nReplace them?")
                    .arg(folder, Listed(plan.Clashes())),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No);
            if (answer != QMessageBox::Yes)
                return;
            replace = true;
        }
        // replace stays false when nothing clashed.
        const CPublishReport report = plan.Write(replace);
        // Only the lists that are not empty get a heading in the report.
        QString text =
            QCoreApplication::translate("CPublishCommands", "Published to %1.").arg(folder);
        if (!report.m_written.empty())
            text += QCoreApplication::translate("CPublishCommands", "\n\nWritten:") +
                    Listed(report.m_written);
        if (!report.m_skipped.empty())
            text += QCoreApplication::translate("CPublishCommands", "\n\nAlready there:") +
                    Listed(report.m_skipped);
        if (!report.m_notCopied.empty())
            text += QCoreApplication::translate("CPublishCommands",
                                                "\n\nNot copied (full addresses):") +
                    Listed(report.m_notCopied);
        prompt.Message(owner, text, QMessageBox::Ok, QMessageBox::Information);
    } catch (const CPublishError& e) {
        prompt.Message(
            owner, QCoreApplication::translate("CPublishCommands", "Nothing more was published: %1")
                       .arg(e.what()));
    } catch (const CBindingException& e) {
        // Binding errors are shown as the component worded them.
        prompt.Message(owner, QString::fromStdString(e.what()));
    }
}

CDlgCheckMenu::CDlgCheckMenu(CBrimbleToolDoc& document, QWidget* parent)
    : QDialog(parent), m_document(document) {
    // ShowCheck finds an open list by this name. Tests can find it and its findings list
    // ("CheckMenuFindings") by their names too.
    setObjectName(QStringLiteral("CheckMenu"));
    setWindowTitle(tr("Check Menu"));
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(tr("What visitors would stumble over. Double-click a row to open the "
                               "designer at its item."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    m_pList = new QTreeWidget(this);
    m_pList->setObjectName(QStringLiteral("CheckMenuFindings"));
    m_pList->setRootIsDecorated(false);
    m_pList->setHeaderLabels({tr("Item"), tr("State"), tr("Finding"), tr("Ratio")});
    m_pList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_pList);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    layout->addWidget(buttons);
    // With WA_DeleteOnClose set by ShowCheck, Close deletes the list.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    // itemActivated fires on double-click or on Enter, depending on the platform.
    connect(m_pList, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* row) { OpenAt(row); });
    resize(640, 320);
}

bool CDlgCheckMenu::Refresh() {
    // The list is cleared first, so a failed check leaves it empty.
    m_pList->clear();
    CPlaquet* widget = m_document.Widget();
    if (widget == nullptr)
        return false;
    std::string findings;
    try {
        findings = widget->CheckMenu();
    } catch (const CBindingException& e) {
        // Parented on the frame, since the caller may close this list after a false return.
        EditorPrompt().Message(parentWidget(), QString::fromStdString(e.what()));
        return false;
    }
    // Each line is key, item, state, finding and ratio separated by tabs. A line with fewer than
    // five fields is skipped, and any extra fields are ignored. For example,
    // "K\tHome\tmouse-over\t…\t3.2" gives a row Home, mouse-over (translated), the finding, 3.2,
    // with key K.
    for (const QString& line : FromStd(findings).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 5)
            continue;
        auto* row = new QTreeWidgetItem(
            {fields[1], ShownState(fields[2]), ShownFinding(fields[3]), fields[4]});
        // The key stays hidden under Qt::UserRole of column 0 for OpenAt.
        row->setData(0, Qt::UserRole, fields[0]);
        m_pList->addTopLevelItem(row);
    }
    // This placeholder row has no key, so OpenAt ignores it.
    if (m_pList->topLevelItemCount() == 0)
        m_pList->addTopLevelItem(
            new QTreeWidgetItem({tr("Nothing found: every item reads well and leads "
                                    "somewhere.")}));
    return true;
}

void CDlgCheckMenu::OpenAt(QTreeWidgetItem* row) {
    CPlaquet* widget = m_document.Widget();
    // A null row or a row without a key, such as the placeholder, does nothing.
    const QString key = row == nullptr ? QString() : row->data(0, Qt::UserRole).toString();
    if (widget == nullptr || key.isEmpty())
        return;
    bool accepted = false;
    try {
        accepted = widget->ConfigAt(key.toStdString());
    } catch (const CBindingException& e) {
        EditorPrompt().Message(parentWidget(), QString::fromStdString(e.what()));
        return;
    }
    // ConfigAt returns true when the designer's changes were accepted. Only then is the document
    // marked changed and the view rebuilt.
    if (accepted) {
        m_document.MarkWidgetChanged();
        // The view shows the HTML and files of the changed widget.
        emit m_document.initialUpdate();
    }
    // The list is checked again whether the designer was accepted or not.
    Refresh();
}
