/*
 * Carries out every message and every file or folder question for the editor and its services.
 * Each method first hands a request to AskPromptAnswerer: a valid answer is returned as it is and
 * no window opens, otherwise the matching QMessageBox or QFileDialog is shown. ChooseExecutable
 * backs the executable-only file chooser with a proxy model laid over the dialog's file system
 * model. ServicesPrompt() returns the one shared instance.
 */
#include "editor/services/servicesprompt.h"

#include "editor/services/bindingtexts.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>

namespace {

// Keeps folders and executable files of the file dialog's model.
class CExecutableFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        auto* model = qobject_cast<QFileSystemModel*>(sourceModel());
        // With any other source model, no row is hidden.
        if (model == nullptr)
            return true;
        const QFileInfo info = model->fileInfo(model->index(row, 0, parent));
        // Folders stay so the author can walk into them; a file must be executable by the current
        // user.
        return info.isDir() || (info.isFile() && info.isExecutable());
    }
};

// An Open dialog offering only executable files and folders.
QString ChooseExecutable(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter) {
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::ReadOnly, false);
    // A proxy model needs Qt's own dialog; the platform's cannot filter by permission.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The proxy is parented to the dialog, so it is destroyed together with the dialog.
    dialog.setProxyModel(new CExecutableFilter(&dialog));
    // Cancelling, or accepting with nothing selected, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString CServicesPrompt::Caption() {
    return QStringLiteral("Brimble Zephra");
}

QMessageBox::StandardButton CServicesPrompt::Message(QWidget* parent, const QString& text,
                                                     QMessageBox::StandardButtons buttons,
                                                     QMessageBox::Icon icon,
                                                     QMessageBox::StandardButton defaultButton) {
    const QVariant answer = AskPromptAnswerer(
        kPromptMessage,
        PromptMessageRequest(Caption(), text, static_cast<int>(buttons.toInt()),
                             static_cast<int>(icon), static_cast<int>(defaultButton)));
    if (answer.isValid())
        return static_cast<QMessageBox::StandardButton>(answer.toInt());
    QMessageBox box(icon, Caption(), text, buttons, parent);
    // With NoButton no default is set, and Qt's own choice stands.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void CServicesPrompt::Message(const std::string& text) {
    // The text goes through BindingText first; the parent is whatever window is active and may be
    // null.
    Message(QApplication::activeWindow(), BindingText(text));
}

bool CServicesPrompt::Confirm(QWidget* parent, const QString& text) {
    // Only OK counts; Cancel, Escape or closing the box give false.
    return Message(parent, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Question) ==
           QMessageBox::Ok;
}

QString CServicesPrompt::ChooseOpenFile(QWidget* parent, const QString& caption,
                                        const QString& folder, const QString& filter,
                                        bool executables) {
    const QVariant answer = AskPromptAnswerer(kPromptOpenFile, {{kPromptCaption, caption},
                                                                {kPromptFolderField, folder},
                                                                {kPromptFilter, filter},
                                                                {kPromptExecutables, executables}});
    if (answer.isValid())
        return answer.toString();
    if (executables)
        return ChooseExecutable(parent, caption, folder, filter);
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString CServicesPrompt::ChooseSaveFile(QWidget* parent, const QString& caption,
                                        const QString& folder, const QString& file,
                                        const QString& filter) {
    const QVariant answer = AskPromptAnswerer(kPromptSaveFile, {{kPromptCaption, caption},
                                                                {kPromptFolderField, folder},
                                                                {kPromptFile, file},
                                                                {kPromptFilter, filter}});
    if (answer.isValid())
        return answer.toString();
    // For example, folder "/home/a" and file "x.htm" start the dialog at "/home/a/x.htm"; an empty
    // folder leaves just "x.htm".
    const QString start = folder.isEmpty() ? file : folder + QLatin1Char('/') + file;
    return QFileDialog::getSaveFileName(parent, caption, start, filter);
}

QString CServicesPrompt::ChooseFolder(QWidget* parent, const QString& caption,
                                      const QString& folder) {
    const QVariant answer =
        AskPromptAnswerer(kPromptFolder, {{kPromptCaption, caption}, {kPromptFolderField, folder}});
    if (answer.isValid())
        return answer.toString();
    return QFileDialog::getExistingDirectory(parent, caption, folder);
}

CServicesPrompt& ServicesPrompt() {
    // Made on the first call and kept until the program ends, so every caller shares this one
    // prompt.
    static CServicesPrompt prompt;
    return prompt;
}
