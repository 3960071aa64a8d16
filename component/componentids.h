#pragma once
// Every dialog id and control id of the menu component's windows, in one place. A window's
// objectName is its dialog id in decimal, and so is each control's, so tests, screenshots
// (dialog-<id>.png) and the help table (131072 + dialog id) find them by these numbers; the
// numbers never change. Control ids are unique within their window only: the same number names
// different controls in different windows. Constants only, no Qt.

// The buttons of every dialog (the designer's too).
constexpr int IDC_BUTTON_OK = 1;
constexpr int IDC_BUTTON_CANCEL = 2;
constexpr int IDC_BUTTON_HELP = 9;

// ---- The menu designer (5001) ----------------------------------------------------------------
constexpr int IDD_MENU_DESIGNER = 5001;
constexpr int IDC_DESIGNER_TREE = 5004;
constexpr int IDC_DESIGNER_PANE = 4020;
constexpr int IDC_BUTTON_CUT = 4026;
constexpr int IDC_BUTTON_COPY = 4027;
constexpr int IDC_BUTTON_PASTE = 4028;
constexpr int IDC_BUTTON_INSERT = 4029;
constexpr int IDC_BUTTON_DELETE = 4030;
constexpr int IDC_BUTTON_MOVEUP = 4031;
constexpr int IDC_BUTTON_MOVEDOWN = 4032;
constexpr int IDC_BUTTON_UNDO = 4033;
constexpr int IDC_BUTTON_REDO = 4034;

// The tree's context menu (its objectName is "4009") and its commands (each action's
// objectName).
constexpr int IDR_DESIGNER_CONTEXT = 4009;
constexpr int ID_EDIT_CUT = 57635;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_PASTE = 57637;
constexpr int ID_DESIGNER_INSERT = 32771;
constexpr int ID_DESIGNER_DELETE = 32772;
constexpr int ID_DESIGNER_VISIBLE = 4008;
constexpr int ID_DESIGNER_MOVEUP = 4007;
constexpr int ID_DESIGNER_MOVEDOWN = 4006;
constexpr int ID_DESIGNER_INSERT_AFTER = 32773; // Ctrl+Insert: a sibling after the selection
constexpr int ID_DESIGNER_UNDO = 57643;         // Ctrl+Z
constexpr int ID_DESIGNER_REDO = 57644;         // Ctrl+Shift+Z, Ctrl+Y

// ---- Applet Parameters, the applet sheet's page (103) ----------------------------------------
constexpr int IDD_APPLET_PARAMETERS = 103;
constexpr int IDC_APPLET_NAME = 1000;
constexpr int IDC_APPLET_ALIGN = 1001;
constexpr int IDC_APPLET_COLOR = 1002;
constexpr int IDC_APPLET_WIDTH = 1003;
constexpr int IDC_APPLET_HEIGHT = 1004;
constexpr int IDC_APPLET_IMAGE = 1005;
constexpr int IDC_APPLET_TILE = 1006;
constexpr int IDC_APPLET_SPECIFY_POSITION = 1007;
constexpr int IDC_APPLET_X = 1008;
constexpr int IDC_APPLET_Y = 1009;
constexpr int IDC_APPLET_BROWSE_IMAGE = 1010;
constexpr int IDC_APPLET_WIDTH_SPIN = 1011;
constexpr int IDC_APPLET_HEIGHT_SPIN = 1012;
constexpr int IDC_APPLET_AUDIO = 1013;
constexpr int IDC_APPLET_BROWSE_AUDIO = 1014;
constexpr int IDC_APPLET_AUTO_SIZE = 4012;
constexpr int IDC_APPLET_MESSAGE = 4013;
constexpr int IDC_APPLET_PROGRESS_BAR = 4014;
constexpr int IDC_APPLET_WEB_PATH = 4024;
constexpr int IDC_APPLET_BROWSE_WEB_PATH = 4025;

// ---- General, the item sheet's first page (146) ----------------------------------------------
constexpr int IDD_ITEM_GENERAL = 146;
constexpr int IDC_ITEM_TARGET = 1022;
constexpr int IDC_ITEM_DESCRIPTION = 1024;
constexpr int IDC_ITEM_IMAGE = 1028;
constexpr int IDC_ITEM_AUDIO = 1029;
constexpr int IDC_ITEM_LABEL = 1037;
constexpr int IDC_ITEM_LINK = 1039;

// ---- Style, the menu's look (141) ------------------------------------------------------------
constexpr int IDD_MENU_STYLE = 141;
constexpr int IDC_STYLE_COLOR = 1002;
constexpr int IDC_STYLE_X = 1008;
constexpr int IDC_STYLE_Y = 1009;
constexpr int IDC_STYLE_HORIZONTAL = 1012;
constexpr int IDC_STYLE_ITEM_WIDTH = 1027;
constexpr int IDC_STYLE_ITEM_HEIGHT = 1028;
constexpr int IDC_STYLE_GAPS = 1029;
constexpr int IDC_STYLE_BORDER = 1030;
constexpr int IDC_STYLE_VERTICAL = 1053;
constexpr int IDC_STYLE_BACK_STYLE = 1064;
constexpr int IDC_STYLE_SIZE_PICTURE = 4003;
// The four corner buttons, named by the way the menu opens from its point.
constexpr int IDC_STYLE_OPEN_LOWER_RIGHT = 1019;
constexpr int IDC_STYLE_OPEN_LOWER_LEFT = 1052;
constexpr int IDC_STYLE_OPEN_UPPER_LEFT = 1054;
constexpr int IDC_STYLE_OPEN_UPPER_RIGHT = 1016;

// ---- Normal (144), Mouse Over (147) and Clicked (148): the item state pages ------------------
constexpr int IDD_ITEM_NORMAL = 144;
constexpr int IDD_ITEM_MOUSE_OVER = 147;
constexpr int IDD_ITEM_CLICK = 148;
constexpr int IDC_STATE_COLOR = 1002;
constexpr int IDC_STATE_BORDER_RAISED = 1012;
constexpr int IDC_STATE_BORDER_SUNKEN = 1013;
constexpr int IDC_STATE_GRADIENT_BOTH = 1014;
constexpr int IDC_STATE_GRADIENT_SINGLE = 1019;
constexpr int IDC_STATE_TEXT_OFFSET = 1021;
constexpr int IDC_STATE_IMAGE_OFFSET = 1022;
constexpr int IDC_STATE_TEXT_OFFSET_SPIN = 1023;
constexpr int IDC_STATE_IMAGE_OFFSET_SPIN = 1024;
constexpr int IDC_STATE_TEXT_ALIGN = 1036;
constexpr int IDC_STATE_BACKGROUND = 1045;
constexpr int IDC_STATE_BORDER_PLAIN = 1048;
constexpr int IDC_STATE_FONT = 1069;
constexpr int IDC_STATE_COPY_FROM_NORMAL = 1070;
constexpr int IDC_STATE_APPLY_TO = 1071;
constexpr int IDC_STATE_IMAGE_ALIGN = 1072;

// ---- Font (139) ------------------------------------------------------------------------------
constexpr int IDD_FONT = 139;
constexpr int IDC_FONT_COLOR = 1015;
constexpr int IDC_FONT_NAME = 1033;
constexpr int IDC_FONT_EFFECT = 1043;
constexpr int IDC_FONT_PLAIN = 1049;
constexpr int IDC_FONT_BOLD = 1050;
constexpr int IDC_FONT_ITALIC = 1051;
constexpr int IDC_FONT_SIZE = 1072;
constexpr int IDC_FONT_SIZE_SPIN = 1073;

// ---- Image (150) and Audio (151) of an item --------------------------------------------------
constexpr int IDD_ITEM_IMAGE = 150;
constexpr int IDD_ITEM_AUDIO = 151;
constexpr int IDC_FILES_ONLY_THIS_ITEM = 1036;
constexpr int IDC_FILES_SAME_MENU = 1012;
constexpr int IDC_FILES_ALL_ITEMS = 1013;
constexpr int IDC_IMAGE_NORMAL = 1029;
constexpr int IDC_IMAGE_MOUSE_OVER = 1030;
constexpr int IDC_IMAGE_CLICK = 1031;
constexpr int IDC_IMAGE_BROWSE_NORMAL = 1033;
constexpr int IDC_AUDIO_MOUSE_OVER = 1037;
constexpr int IDC_AUDIO_CLICK = 1038;
// The "..." buttons of the Mouse Over and Click rows, in both dialogs.
constexpr int IDC_FILES_BROWSE_MOUSE_OVER = 1034;
constexpr int IDC_FILES_BROWSE_CLICK = 1035;

// ---- The file dialog with a web path (130) ---------------------------------------------------
constexpr int IDD_WEB_PATH_FILE = 130;
constexpr int IDC_WEB_PATH = 1000;

// ---- Copy Resources (4003) and Browse Files (611): clashing support files --------------------
constexpr int IDD_COPY_RESOURCES = 4003;
constexpr int IDC_COPY_CONFLICT_LIST = 4009;
constexpr int IDC_COPY_DESTINATION = 4010;
constexpr int IDC_COPY_BROWSE = 4011;
constexpr int IDC_COPY_RENAME = 4012;
constexpr int IDD_BROWSE_FILES = 611;
constexpr int IDC_BROWSE_HIDDEN_LIST = 615;
constexpr int IDC_BROWSE_FILE_LIST = 616;
