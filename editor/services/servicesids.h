#pragma once
// Dialog, control and command ids of the editor's services, and the help contexts built from
// them. Every control's objectName is its id, so tests and help find it. They live in a
// namespace of their own so that the frame may include this beside its own command table.

namespace services {

// Dialogs.
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDD_NEW_WIDGET = 130;
constexpr int IDD_RENAME_WIDGET = 131;
constexpr int IDD_GET_LOCAL_HTML = 132;
constexpr int IDD_WEB_BROWSER = 134;
constexpr int IDD_SAVE_AS_TEMPLATE = 135;
constexpr int IDD_MANAGE_TEMPLATES = 155;

// Web Browser dialog.
constexpr int IDC_BROWSER_DEFAULT = 1009; // radio "Use default browser"
constexpr int IDC_BROWSER_KNOWN = 1013;   // radio "Choose from known browsers"
constexpr int IDC_BROWSER_USER = 1012;    // radio "User specified browser"
constexpr int IDC_BROWSER_LIST = 1057;    // drop-down list of known browsers
constexpr int IDC_BROWSER_PATH = 1006;    // edit "Execute File:"
constexpr int IDC_BROWSER_BROWSE = 1010;  // button "..."

// Save as Template dialog.
constexpr int IDC_TEMPLATE_NAME = 1004;
constexpr int IDC_TEMPLATE_DESCRIPTION = 1007;
constexpr int IDC_TEMPLATE_PATH = 1008;
constexpr int IDC_TEMPLATE_LIST = 1011;

// Manage Templates dialog.
constexpr int IDC_MANAGE_NAME = 1046;
constexpr int IDC_MANAGE_DESCRIPTION = 1020;
constexpr int IDC_MANAGE_LIST = 1011;
constexpr int IDC_MANAGE_RENAME = 1048;
constexpr int IDC_MANAGE_DELETE = 1049;

// Standard buttons.
constexpr int IDOK_BUTTON = 1;
constexpr int IDCANCEL_BUTTON = 2;

// Commands of the main frame that have a help page.
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_FILE_SAVE_AS = 57604;
constexpr int ID_FILE_MRU_FILE1 = 57616;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_HELP_INDEX = 57667;
constexpr int ID_HELP_FINDER = 57668;
constexpr int ID_HELP_USING = 57669;
constexpr int ID_HELP = 57670;
constexpr int ID_DEFAULT_HELP = 57671;
constexpr int ID_VIEW_TOOLBAR = 59392;
constexpr int ID_VIEW_STATUS_BAR = 59393;
constexpr int ID_EDIT_CONFIGURE = 32771;
constexpr int ID_EDIT_GET_LOCAL_HTML = 32772;
constexpr int ID_EDIT_GET_WEB_HTML = 32773;
constexpr int ID_EDIT_PREVIEW = 32774;
constexpr int ID_FILE_COPY_SUPPORT_FILES = 32775;
constexpr int ID_EDIT_RENAME = 32776;
constexpr int ID_FILE_SAVE_AS_TEMPLATE = 32777;
constexpr int ID_OPTION_TEMPLATE = 32778;
constexpr int ID_OPTION_WEB_BROWSER = 32781;
constexpr int ID_HELP_FAQ = 32790;
constexpr int ID_HELP_SEARCH = 32792;
constexpr int ID_HELP_TUTORIAL = 32793;
constexpr int ID_HELP_VIEW_SAMPLE = 32794;
// Added after the design's commands.
constexpr int ID_FILE_PUBLISH_FOLDER = 32795;
constexpr int ID_EDIT_CHECK_MENU = 32796;

// Help contexts: commands at 0x10000 + command id, dialogs at 0x20000 + dialog id.
constexpr int kHelpCommandBase = 0x10000;
constexpr int kHelpDialogBase = 0x20000;
constexpr int HelpContextOfCommand(int command) {
    return kHelpCommandBase + command;
}
constexpr int HelpContextOfDialog(int dialog) {
    return kHelpDialogBase + dialog;
}
constexpr int kHelpContextTutorial = 0x18019; // 0x10000 + ID_HELP_TUTORIAL
constexpr int kHelpContextFaq = 0x18016;      // 0x10000 + ID_HELP_FAQ

} // namespace services
