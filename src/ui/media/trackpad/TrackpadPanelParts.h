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

using Region = model::trackpad::TrackpadRegion;
using Route = model::trackpad::Route;

constexpr int kindPads = 0;
constexpr int kindStrip = 1;
constexpr int kindGestures = 2;

inline int kindOf (const Region& r) noexcept { return (int) r.kind; }
inline void setKind (Region& r, int kind) noexcept { r.kind = static_cast<decltype (r.kind)> (kind); }

inline juce::Rectangle<float> rectOf (const Region& r) noexcept { return { r.rect.x, r.rect.y, r.rect.w, r.rect.h }; }

inline void setRect (Region& r, juce::Rectangle<float> a) noexcept
{
    r.rect.x = a.getX();
    r.rect.y = a.getY();
    r.rect.w = a.getWidth();
    r.rect.h = a.getHeight();
}

inline juce::uint32 kindColour (int kind) noexcept
{
    return kind == kindStrip ? 0xff38bdf8u : (kind == kindGestures ? 0xffa78bfau : 0xffe8774au);
}

/** Rounds to the nearest whole number, halves away from zero. */
inline double roundAway (double v) noexcept { return std::round (v); }

inline bool isBendTarget (int target) noexcept { return target == 128 || target == 130; }

constexpr juce::uint32 textDim = 0xff7d8a9cu;
constexpr juce::uint32 textBright = 0xffe6e9efu;
constexpr juce::uint32 outlineColour = 0xff2c3346u;
constexpr juce::uint32 darkFill = 0xff0e1218u;

/** The current theme's accent colour. */
juce::Colour accentColour();

/** Whole-pixel rectangle of a float one (each edge rounded). */
inline juce::Rectangle<int> wholePixels (juce::Rectangle<float> r) { return r.toNearestInt(); }

} // namespace velmora::ui::trackpadpanel
