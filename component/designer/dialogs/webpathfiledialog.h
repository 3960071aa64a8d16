#pragma once
// CWebPathFileDialog: the Open File dialog of the designer's "..." buttons. Beside the chosen
// file it asks for the web path, the URL folder under which the file will lie on the web server
// ("Web Path:", edit 1000 below the usual controls). The dialog is Qt's own (not the desktop's),
// since the panel has to live inside it.
//
// Choose() is what the pages call: it asks the prompt seam first (kind "webPathFile", see
// component/server/ui/prompt.h), so tests answer it, and otherwise runs the dialog modally.

#include <QFileDialog>
#include <QString>
#include <optional>

// The filter of every image picker: the formats browsers show, GIF and JPEG as ever, PNG, WebP
// and SVG beside them.
// Translated in the context "CWebPathFileDialog".
inline constexpr const char* kImageFilesFilter =
    QT_TRANSLATE_NOOP("CWebPathFileDialog", "Image Files(*.GIF,*.JPG.*.JPEG,*.PNG,*.WEBP,*.SVG) | "
                                            "*.gif;*.jpg;*.jpeg;*.png;*.webp;*.svg ||");

class QLineEdit;

struct CWebPathChoice {
    QString path;    // the chosen file's full path
    QString webPath; // normalised (NormalizeWebPath)
};

class CWebPathFileDialog : public QFileDialog {
    Q_OBJECT
public:
    // filter is "description | patterns | description | patterns ..." with patterns separated by
    // ';' (trailing '|' ignored); initialFile a full path or empty. mustExist false: the dialog
    // chooses a web path, not a file to read, and accepts a name (typed or preset) that names no
    // file.
    CWebPathFileDialog(QWidget* parent, const QString& filter, const QString& initialFile,
                       const QString& initialWebPath, bool mustExist = true);

    // The panel's text as typed.
    QString WebPathText() const;
    QLineEdit* WebPathEdit() const { return m_pWebPath; }

    // Runs the choice; nullopt when cancelled (the caller then changes nothing). The prompt
    // seam's request carries filter, path, webPath and mustExist.
    static std::optional<CWebPathChoice> Choose(QWidget* parent, const QString& filter,
                                                const QString& initialFile,
                                                const QString& initialWebPath,
                                                bool mustExist = true);

    // The web folder for a typed web path: "" for a blank one; otherwise the text without the
    // blanks around it, every '\' turned into '/', ending with '/'.
    static QString NormalizeWebPath(const QString& text);
    // "Image Files | *.gif;*.jpg ||" as Qt's name filters: {"Image Files (*.gif *.jpg)"}.
    static QStringList NameFilters(const QString& filter);

private:
    QLineEdit* m_pWebPath;
};
