#pragma once
// The Image dialog (CDlgItemImage, dialog 150) and the Audio dialog (CDlgItemAudio, dialog 151)
// of the General page: one row per state with the local path in an edit and a "..." button
// that picks the file and its web path (CWebPathFileDialog), and the "Apply to" choice.
//
// The caller fills Rows() and ApplyTo() before exec() and reads them after OK; a path typed by
// hand changes only its row's local path, "..." both. Cancel leaves the rows as they were given
// for the caller to ignore. Storing into the model is the caller's business (see
// ApplyItemImages / ApplyItemAudio in pages/itempage.h).

#include "component/componentids.h"

#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

class QLineEdit;
class QRadioButton;

class CDlgItemFiles : public QDialog {
    Q_OBJECT
public:
    // The "Apply to" choices.
    enum { kOnlyThisItem = 0, kSameMenu = 1, kAllItems = 2 };

    struct Row {
        std::string path;    // local path, shown in the edit
        std::string webPath; // web folder, not shown
    };

    std::vector<Row>& Rows() { return m_rows; }
    int32_t& ApplyTo() { return m_nApplyTo; }

    // Shows the rows and the choice (the dialog does it when it is shown).
    void ShowValues();

    void accept() override;

protected:
    struct RowSpec {
        const char* label;
        int editId;
        int browseId;
    };
    CDlgItemFiles(int dialogId, const QString& caption, const QString& filter,
                  const std::vector<RowSpec>& rows, QWidget* parent);

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ReadValues();
    void OnBrowse(size_t row);

    int m_nDialogId;
    QString m_strFilter;
    std::vector<QLineEdit*> m_edits;
    QRadioButton* m_pApply[3];
    std::vector<Row> m_rows;
    int32_t m_nApplyTo = kOnlyThisItem;
};

class CDlgItemImage : public CDlgItemFiles {
    Q_OBJECT
public:
    static constexpr int IDD = IDD_ITEM_IMAGE;
    // Rows: Normal, Mouse Over, Click.
    explicit CDlgItemImage(QWidget* parent = nullptr);
};

class CDlgItemAudio : public CDlgItemFiles {
    Q_OBJECT
public:
    static constexpr int IDD = IDD_ITEM_AUDIO;
    // Rows: Mouse Over, Click.
    explicit CDlgItemAudio(QWidget* parent = nullptr);
};
