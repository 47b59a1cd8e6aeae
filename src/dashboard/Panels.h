#pragma once
// The dashboard's six panels, in menu order: a row each of dashboard/Panels.inc.
#include <array>
#include <string_view>

namespace brimwall {

struct PanelEntry {
    const char* panel;          // the panel's field; also ActualPanel after its button
    const char* buttonImage;    // the menu button's image, tinted when selected
    std::string_view handler;   // the menu button's click handler
    std::u16string_view header; // what the header says while it shows
};

inline constexpr std::array panels{
#define BRIMWALL_PANEL(panel, buttonImage, handler, header) PanelEntry{#panel, #buttonImage, #handler, header},
#include "dashboard/Panels.inc"
#undef BRIMWALL_PANEL
};

} // namespace brimwall
