#pragma once
#include <cstdint>

#include "platform/Geometry.h"

// Control ids of the main window's skinned controls.
enum SkinControl : std::int32_t {
    AutoPlayControl = 1003,
    ShowHintControl = 1004,
    PlayHintControl = 1005,
    CollapseControl = 1006,
    DisplayControl = 1009,
};

// Picture ids of the skin.
constexpr int BackgroundPictureId = 156;
constexpr int HintMarkerPictureId = 158;
constexpr int ProgramIconId = 128;
constexpr int PlayIconId = 133;
constexpr int FolderIconId = 134;

// The four pictures of one button look, in the order normal, hover, pressed, disabled.
struct ButtonLook {
    std::uint16_t normal;
    std::uint16_t hover;
    std::uint16_t pressed;
    std::uint16_t disabled;
};
constexpr ButtonLook AutoplayLook{150, 151, 152, 164};
constexpr ButtonLook StopLook{153, 154, 155, 159};
constexpr ButtonLook PlayHintLook{144, 145, 146, 162};
constexpr ButtonLook ShowHintLook{147, 148, 149, 163};
constexpr ButtonLook CollapseLook{138, 139, 140, 160};
constexpr ButtonLook ExpandLook{141, 142, 143, 161};

// The skin's layout in client pixels at 96 DPI, as (x, y, width, height) in Rect's
// left/top and a Size: the client area is the background picture's size.
constexpr Size SkinClientSize{227, 328};
constexpr Point DisplayPanelOrigin{8, 11};
constexpr Size DisplayPanelSize{211, 178};
constexpr Size ButtonSize{96, 33};
constexpr Point ShowHintButtonOrigin{11, 234};
constexpr Point PlayHintButtonOrigin{11, 269};
constexpr Point AutoPlayButtonOrigin{120, 234};
constexpr Point CollapseButtonOrigin{120, 269};
// How far the background moves up while the window is collapsed.
constexpr std::int32_t CollapseDistance = 232;
