// The code tables of the GUI toolkit: component event types (CE_), output event types (OE_),
// component flags (CF_), edge bits (EDGE_) and text placement flags (TXT_).
#pragma once

#include <cstdint>

enum eComponentEventType : uint32_t {
    CE_MouseEnter = 1,
    CE_MouseLeave = 2,
    CE_MouseMove = 3,
    CE_MouseWheel = 4,
    CE_LeftDown = 5,
    CE_LeftUp = 6,
    CE_FrameMove = 7,
    CE_RightDown = 8,
    CE_RightUp = 9,
    CE_FrameLeftDown = 10,
    CE_FrameLeftUp = 11,
    CE_FrameRightDown = 12,
    CE_FrameRightUp = 13,
    CE_KeyDown = 32,
    CE_KeyUp = 33,
    CE_Char = 34,
    CE_FocusGained = 48,
    CE_FocusLost = 49,
    CE_Resize = 256,
    CE_Move = 257,
    CE_Destroying = 258,
    CE_Added = 259,
    CE_Removed = 260,
    CE_Enable = 261,
    CE_ResizeClient = 262,
    CE_SetCaption = 263,
    CE_ScreenSize = 512,
    CE_ButtonClick = 0x10000,
};

enum eOutputEventType : int {
    OE_MouseEnter = 0x1000,
    OE_MouseLeave = 0x1001,
    OE_LeftUp = 0x1002,
    OE_LeftDown = 0x1003,
    OE_MouseMove = 0x1004,
    OE_RightUp = 0x1005,
    OE_RightDown = 0x1006,
    OE_KeyDown = 0x1100,
    OE_KeyUp = 0x1101,
    OE_Char = 0x1102,
    OE_ListNotify = 0x1200,
    OE_CustomDraw = 0x1300,
    OE_FocusLost = 0x2000,
    OE_FocusGained = 0x2001,
    OE_CaptureGained = 0x2010,
    OE_CaptureLost = 0x2011,
    OE_Clicked = 0x3000,
    OE_Pushed = 0x3001,
    OE_Released = 0x3002,
    OE_ThumbReleased = 0x4001,
    OE_ValueChanged = 0x4002,
    OE_TextChanged = 0x5000,
    OE_Return = 0x5001,
    OE_ScrollChanged = 0x6000,
    OE_SelectionSet = 0x7000,
    OE_DoubleClick = 0x7001,
    OE_Moved = 0x9000,
    OE_Destroyed = 0x9100,
    OE_Closing = 0x9101,
    OE_ComboSelected = 0xA000,
};

enum eComponentFlag : uint32_t {
    CF_Hidden = 0x1,
    CF_Disabled = 0x2,
    CF_Focused = 0x4,
    CF_MouseInside = 0x8,
    CF_Draggable = 0x10,
    CF_Dragging = 0x20,
    CF_Deleted = 0x40,
    CF_TabStop = 0x80,
    CF_NoFocusFrame = 0x100,
    CF_NoClickFocus = 0x400,
    CF_MouseTransparent = 0x800,
    CF_Part = 0x2000,
    CF_CustomDraw = 0x4000,
};

// Flags that describe a moment of the tree rather than the component; descriptions never set them.
constexpr uint32_t CF_Transient = CF_Focused | CF_MouseInside | CF_Dragging | CF_Deleted;

enum eEdge : uint32_t {
    EDGE_Sunken = 0x1,
    EDGE_Flat = 0x2,
    EDGE_Raised = 0x4,
    EDGE_NoBackground = 0x8,
};

enum eTextFlag : uint32_t {
    TXT_Left = 0x0,
    TXT_Right = 0x2,
    TXT_HCenter = 0x3,
    TXT_HorizontalMask = 0x3,
    TXT_Top = 0x0,
    TXT_Bottom = 0x8,
    TXT_VCenter = 0xC,
    TXT_VerticalMask = 0xC,
    TXT_MultiLine = 0x10,
    TXT_WordWrap = 0x20,
    TXT_Shadow = 0x40,
};

// Button bits of mouse events.
constexpr uint32_t MOUSE_Left = 0x1;
constexpr uint32_t MOUSE_Right = 0x2;

// Keys the tree itself reacts to.
constexpr uint16_t KEY_Tab = 15;
constexpr uint16_t KEY_Up = 200;
constexpr uint16_t KEY_Left = 203;
constexpr uint16_t KEY_Right = 205;
constexpr uint16_t KEY_Down = 208;

// Mouse, key and character events: what a disabled component refuses. Commands still pass.
inline bool IsInputEventType(uint32_t type)
{
    return (type >= CE_MouseEnter && type <= CE_FrameRightUp) || (type >= CE_KeyDown && type <= CE_Char);
}
