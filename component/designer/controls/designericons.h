#pragma once
// The pictures of the designer: the tool and dialog button icons and the seven tree node images,
// painted in code at 16 x 16 pixels (no resource file, so nothing stays registered with Qt when
// the component is unloaded).

#include <QIcon>

// Icon ids of the designer.
constexpr int IDI_DESIGNER_CANCEL = 133;
constexpr int IDI_DESIGNER_OK = 134;
constexpr int IDI_NODE_ROOT = 4000;
constexpr int IDI_TOOL_CUT = 4012;
constexpr int IDI_TOOL_COPY = 4013;
constexpr int IDI_TOOL_PASTE = 4016;
constexpr int IDI_TOOL_INSERT = 4017;
constexpr int IDI_TOOL_DELETE = 4018;
constexpr int IDI_TOOL_MOVEUP = 4019;
constexpr int IDI_TOOL_MOVEDOWN = 4020;
constexpr int IDI_TOOL_UNDO = 4021;
constexpr int IDI_TOOL_REDO = 4022;
constexpr int IDI_NODE_PLAIN_HIDDEN = 5004;
constexpr int IDI_NODE_MENU_HIDDEN = 5005;
constexpr int IDI_NODE_PARENT_HIDDEN = 5006;
constexpr int IDI_NODE_PLAIN = 5007;
constexpr int IDI_NODE_MENU = 5008;
constexpr int IDI_NODE_PARENT = 5009;

// The icon of id (one of the ids above); a null icon for any other id.
QIcon DesignerIcon(int id);
