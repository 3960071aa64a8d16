/*
 * Builds the file picker behind the designer's "..." buttons: a QFileDialog with a web path edit
 * added as an extra grid row, and a static Choose that turns the outcome into a CWebPathChoice.
 * Choose first hands the request to the prompt answerer and runs the dialog only when that gives
 * no valid answer. Both ways yield nullopt when no file is chosen, and both pass the typed web
 * path through NormalizeWebPath.
 */
#include "component/designer/dialogs/webpathfiledialog.h"

#include "component/componentids.h"
#include "component/server/ui/prompt.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

CWebPathFileDialog::CWebPathFileDialog(QWidget* parent, const QString& filter,
                                       const QString& initialFile, const QString& initialWebPath,
                                       bool mustExist)
    : QFileDialog(parent), m_pWebPath(new QLineEdit(this)) {
    // The web path row is added to the widget dialog's own layout further down, so Qt's widget
    // dialog is forced here.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptOpen);
    // With mustExist false, AnyFile also accepts a typed or preset name that names no file.
    setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    setNameFilters(NameFilters(filter));
    if (!initialFile.isEmpty()) {
        const QFileInfo info(initialFile);
        // The folder is set only when it exists, but the name is preselected either way.
        if (info.dir().exists())
            setDirectory(info.dir());
        selectFile(info.fileName());
    }

    m_pWebPath->setObjectName(QString::number(IDC_WEB_PATH));
    m_pWebPath->setText(initialWebPath);
    auto* label = new QLabel(tr("Web Path:"), this);
    label->setBuddy(m_pWebPath);
    // When the layout is not a QGridLayout, the edit stays a child of the dialog but is put in no
    // row.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(m_pWebPath, row, 1);
    }
}

QString CWebPathFileDialog::WebPathText() const {
    return m_pWebPath->text();
}

QString CWebPathFileDialog::NormalizeWebPath(const QString& text) {
    // Example: " img\menu " trims to "img\menu", turns into "img/menu" and ends as "img/menu/";
    // "img/" stays as it is.
    QString web = text.trimmed();
    if (web.isEmpty())
        return web;
    web.replace(u'\\', u'/');
    if (!web.endsWith(u'/'))
        web += u'/';
    return web;
}

QStringList CWebPathFileDialog::NameFilters(const QString& filter) {
    QStringList result;
    const QStringList parts = filter.split(u'|');
    // The text is read in pairs. For "Image Files | *.gif;*.jpg ||" the parts are "Image Files ",
    // " *.gif;*.jpg ", "" and "", which gives "Image Files (*.gif *.jpg)" and then an empty pair.
    // An odd last part is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList patterns = parts[i + 1].trimmed().split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            pattern = pattern.trimmed();
        // Only a pair with both sides empty, as left by the closing "||", is skipped; a pair with
        // just one side is still listed.
        if (description.isEmpty() && patterns.isEmpty())
            continue;
        result << QStringLiteral("%1 (%2)").arg(description, patterns.join(u' '));
    }
    return result;
}

std::optional<CWebPathChoice> CWebPathFileDialog::Choose(QWidget* parent, const QString& filter,
                                                         const QString& initialFile,
                                                         const QString& initialWebPath,
                                                         bool mustExist) {
    const QVariant answer = AskPromptAnswerer(kPromptWebPathFile, {{kPromptFilter, filter},
                                                                   {kPromptPath, initialFile},
                                                                   {kPromptWebPath, initialWebPath},
                                                                   {kPromptMustExist, mustExist}});
    if (answer.isValid()) {
        const QVariantMap map = answer.toMap();
        const QString path = map.value(kPromptPath).toString();
        // An answer without a path counts as a cancel.
        if (path.isEmpty())
            return std::nullopt;
        return CWebPathChoice{path, NormalizeWebPath(map.value(kPromptWebPath).toString())};
    }
    CWebPathFileDialog dialog(parent, filter, initialFile, initialWebPath, mustExist);
    // A cancel or an empty selection gives nullopt; otherwise the first selected file is taken.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return CWebPathChoice{dialog.selectedFiles().constFirst(),
                          NormalizeWebPath(dialog.WebPathText())};
}
