#pragma once
// Numbers the editor's commands, dialogs, controls and strings are known by, its services'
// dialogs included. Every control's objectName is its number, so tests and help contexts find
// it; help contexts are 0x10000 plus the command number, 0x20000 plus the dialog number.

#include <QCoreApplication>
#include <QString>

namespace ids {

// Dialogs and forms.
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDD_BRIMBLETOOL_FORM = 101;
constexpr int IDR_MAINFRAME = 128;
constexpr int IDD_NEW_WIDGET = 130;
constexpr int IDD_RENAME_WIDGET = 131;
constexpr int IDD_GET_LOCAL_HTML = 132;
constexpr int IDD_WEB_BROWSER = 134;
constexpr int IDD_SAVE_AS_TEMPLATE = 135;
constexpr int IDD_MANAGE_TEMPLATES = 155;

// Buttons every dialog shares.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Controls of the view (form 101).
constexpr int IDC_RESOURCE_LIST = 1001;
constexpr int IDC_STATIC_BODY = 1005;
constexpr int IDC_STATIC_HEAD = 1006;
constexpr int IDC_STATIC_FILES = 1007;
constexpr int IDC_BODY = 1009;
constexpr int IDC_HEAD = 1010;
constexpr int IDC_NAME_VALUE = 1013;
constexpr int IDC_DESCRIPTION_VALUE = 1014;
constexpr int IDC_STATIC_NAME = 1015;
constexpr int IDC_STATIC_DESCRIPTION = 1016;

// Controls of the New, Rename and Get Local HTML dialogs.
constexpr int IDC_TEMPLATE_LIST = 1011;
constexpr int IDC_NAME = 1012;
constexpr int IDC_DESCRIPTION = 1013;
constexpr int IDC_TEMPLATE_DESCRIPTION = 1014;
constexpr int IDC_PREVIEW_PATH = 1017;

// Web Browser dialog.
constexpr int IDC_BROWSER_DEFAULT = 1009; // radio "Use default browser"
constexpr int IDC_BROWSER_KNOWN = 1013;   // radio "Choose from known browsers"
constexpr int IDC_BROWSER_USER = 1012;    // radio "User specified browser"
constexpr int IDC_BROWSER_LIST = 1057;    // drop-down list of known browsers
constexpr int IDC_BROWSER_PATH = 1006;    // edit "Execute File:"
constexpr int IDC_BROWSER_BROWSE = 1010;  // button "..."

// Save as Template dialog (its template list is IDC_TEMPLATE_LIST).
constexpr int IDC_SAVE_TEMPLATE_NAME = 1004;
constexpr int IDC_SAVE_TEMPLATE_DESCRIPTION = 1007;
constexpr int IDC_SAVE_TEMPLATE_PATH = 1008;

// Manage Templates dialog.
constexpr int IDC_MANAGE_NAME = 1046;
constexpr int IDC_MANAGE_DESCRIPTION = 1020;
constexpr int IDC_MANAGE_LIST = 1011;
constexpr int IDC_MANAGE_RENAME = 1048;
constexpr int IDC_MANAGE_DELETE = 1049;

// Commands.
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_FILE_SAVE_AS = 57604;
constexpr int ID_FILE_MRU_FILE1 = 57616;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
// Help > Help Topics is the help index.
constexpr int ID_HELP_INDEX = 57667;
constexpr int ID_HELP_FINDER = 57668;
constexpr int ID_CONTEXT_HELP = 57669;
constexpr int ID_HELP = 57670;
constexpr int ID_DEFAULT_HELP = 57671;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_CUT = 57635;
constexpr int ID_EDIT_PASTE = 57637;
constexpr int ID_EDIT_UNDO = 57643;
constexpr int ID_EDIT_REDO = 57644;
constexpr int ID_NEXT_PANE = 57680;
constexpr int ID_PREV_PANE = 57681;
constexpr int ID_VIEW_TOOLBAR = 59392;
constexpr int ID_VIEW_STATUS_BAR = 59393;
constexpr int ID_CONFIGURE = 32771;
constexpr int ID_GET_LOCAL_HTML = 32772;
constexpr int ID_GET_WEB_HTML = 32773;
constexpr int ID_PREVIEW = 32774;
constexpr int ID_COPY_SUPPORT_FILES = 32775;
constexpr int ID_RENAME = 32776;
constexpr int ID_SAVE_AS_TEMPLATE = 32777;
constexpr int ID_MANAGE_TEMPLATES = 32778;
constexpr int ID_WEB_BROWSER = 32781;
constexpr int ID_HELP_FAQ = 32790;
constexpr int ID_HELP_SEARCH = 32792;
constexpr int ID_HELP_TUTORIAL = 32793;
constexpr int ID_VIEW_SAMPLE = 32794;
// Ours: File > Publish to Folder..., Edit > Check Menu..., View > Live Preview (the dock's
// objectName too).
constexpr int ID_FILE_PUBLISH_FOLDER = 32795;
constexpr int ID_EDIT_CHECK_MENU = 32796;
constexpr int ID_VIEW_LIVE_PREVIEW = 32797;

// Status-bar panes.
constexpr int ID_SEPARATOR = 0;
constexpr int ID_INDICATOR_CAPS = 59137;
constexpr int ID_INDICATOR_NUM = 59138;
constexpr int ID_INDICATOR_SCRL = 59139;

// Help contexts: commands at 0x10000 + command id, dialogs at 0x20000 + dialog id.
constexpr int kHelpCommandBase = 0x10000;
constexpr int kHelpDialogBase = 0x20000;
constexpr int HelpContextOfCommand(int command) {
    return kHelpCommandBase + command;
}
constexpr int HelpContextOfDialog(int dialog) {
    return kHelpDialogBase + dialog;
}
constexpr int kHelpContextTutorial = HelpContextOfCommand(ID_HELP_TUTORIAL); // 0x18019
constexpr int kHelpContextFaq = HelpContextOfCommand(ID_HELP_FAQ);           // 0x18016
static_assert(kHelpContextTutorial == 0x18019 && kHelpContextFaq == 0x18016);

// Strings.
constexpr int IDP_OLE_INIT_FAILED = 129;
constexpr int IDS_PLAQUET_PROGID = 301;
constexpr int AFX_IDS_APP_TITLE = 57344;

// The object name of a control or dialog with this number.
inline QString Name(int id) {
    return QString::number(id);
}

} // namespace ids

namespace texts {

// The texts below are in the editor's catalogue under this context; Tr() gives one in the
// user's language.
inline constexpr const char* kContext = "BrimbleZephra";
inline QString Tr(const char* text) {
    return QCoreApplication::translate(kContext, text);
}

inline constexpr const char* kAppTitle = "Brimble Zephra";
inline constexpr const char* kOleInitFailed = QT_TRANSLATE_NOOP(
    "BrimbleZephra",
    "OLE initialization failed.  Make sure that the OLE libraries are the correct version.");
inline constexpr const char* kDefaultDocName =
    QT_TRANSLATE_NOOP("BrimbleZephra", "Untitled_PlaquetServer.Zephra");
inline constexpr const char* kFileFilter =
    QT_TRANSLATE_NOOP("BrimbleZephra", "Brimble Widgets File(*.wgt) (*.wgt)");
inline constexpr const char* kAskToSave = QT_TRANSLATE_NOOP("BrimbleZephra", "Save changes to %1?");
inline constexpr const char* kIdle = QT_TRANSLATE_NOOP("BrimbleZephra", "Ready");
inline constexpr const char* kChooseDirectory =
    QT_TRANSLATE_NOOP("BrimbleZephra", "Choose a directory");
// A widget or template whose menus the component gave up reading (GetMenuReadError).
inline constexpr const char* kMenusUnread = QT_TRANSLATE_NOOP(
    "BrimbleZephra",
    "The menus of %1 could not be read (an item is missing or they nest too deep).");
inline constexpr const char* kMenusUnreadOnOpen = QT_TRANSLATE_NOOP(
    "BrimbleZephra", "%1\n\nThe file is kept as it is: Save will not write over it. Save As "
                     "writes what could be read to another file.");
inline constexpr const char* kMenusUnreadOnSave =
    QT_TRANSLATE_NOOP("BrimbleZephra", "%1\n\nSaving would replace them by none.");
inline constexpr const char* kMenusUnreadOnConfigure =
    QT_TRANSLATE_NOOP("BrimbleZephra", "%1\n\nThere are no menus to configure.");
inline constexpr const char* kMenusUnreadTemplate =
    QT_TRANSLATE_NOOP("BrimbleZephra", "%1\n\nChoose another template.");

} // namespace texts
