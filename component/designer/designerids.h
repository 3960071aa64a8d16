#pragma once
// Numbers and names of the designer dialog: its resource id, the ids of its controls (each
// control's objectName is its id in decimal), the command ids of its context menu, the images
// of its tree nodes and the clipboard format. Constants only; hosts' tests read them too.

#include <Qt>

constexpr int IDD_MENU_DESIGNER = 5001;

// Controls of the dialog.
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
constexpr int IDC_BUTTON_OK = 1;
constexpr int IDC_BUTTON_CANCEL = 2;

// The context menu (its objectName is "4009") and its commands (each action's objectName).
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

// The notice label shown while no sheet is (objectName).
inline constexpr const char* kDesignerNoticeName = "DesignerNotice";

// Tree nodes: the image index of a node, an int under this role of column 0, worked out by the
// tree model from the node's record (kind, shown flag, whether its sub menu holds items).
constexpr int kNodeImageRole = Qt::UserRole + 1;
enum ENodeImage {
    kImageRoot = 0,
    kImageMenuVisible = 1,
    kImageMenuHidden = 2,
    kImageParentItemVisible = 3, // an item whose sub menu holds items
    kImageParentItemHidden = 4,
    kImagePlainItemVisible = 5, // an item with an empty sub menu
    kImagePlainItemHidden = 6,
};

// The clipboard format of one archived item.
inline constexpr const char* kItemClipboardFormat = "BrimbleZephra2.1";
