#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"
#include "ui/media/trackpad/TrackpadPanel.h"

/*  Shared by the sources of the trackpad panel: the region type, its kind numbers and the panel's colours. */
namespace velmora::ui::trackpadpanel
{

using TpRegion = model::trackpad::TrackpadRegion;
using TpRoute = model::trackpad::Route;

constexpr int tpKindPads = 0;
constexpr int tpKindStrip = 1;
constexpr int tpKindGestures = 2;

inline int tpKindOf (const TpRegion& r) noexcept { return (int) r.kind; }
inline void tpSetKind (TpRegion& r, int kind) noexcept { r.kind = static_cast<decltype (r.kind)> (kind); }

inline juce::Rectangle<float> tpRectOf (const TpRegion& r) noexcept
{
    return { r.rect.x, r.rect.y, r.rect.w, r.rect.h };
}

inline void tpSetRect (TpRegion& r, juce::Rectangle<float> a) noexcept
{
    r.rect.x = a.getX();
    r.rect.y = a.getY();
    r.rect.w = a.getWidth();
    r.rect.h = a.getHeight();
}

inline juce::uint32 tpKindColour (int kind) noexcept
{
    return kind == tpKindStrip ? 0xff38bdf8u : (kind == tpKindGestures ? 0xffa78bfau : 0xffe8774au);
}

/** Rounds to the nearest whole number, halves away from zero. */
inline double tpRoundAway (double v) noexcept { return std::round (v); }

inline bool tpIsBendTarget (int target) noexcept { return target == 128 || target == 130; }

constexpr juce::uint32 tpTextDim = 0xff7d8a9cu;
constexpr juce::uint32 tpTextBright = 0xffe6e9efu;
constexpr juce::uint32 tpOutlineColour = 0xff2c3346u;
constexpr juce::uint32 tpDarkFill = 0xff0e1218u;

/** The current theme's accent colour. */
juce::Colour tpAccentColour();

} // namespace velmora::ui::trackpadpanel
