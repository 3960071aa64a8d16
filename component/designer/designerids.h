#pragma once
// Names of the designer dialog beside its ids (component/componentids.h, included here): the
// notice label, the images of its tree nodes and the clipboard format. Constants only; hosts'
// tests read them too.

#include "component/componentids.h"

#include <Qt>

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
