#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Title-bar items of the hosted plug-in view that the pointer can rest on. */
enum class HostedTitleItem
{
    none = -1,
    badge = 0,
    checkMpe,
    spaceLock,
    resetSize,
    grip,
    floatPill,
    fitWindow,
    recipes,
    macros,
    extensions,
    loomwork
};

/**
    The hosted plug-in view's card and title bar: what it shows, where the last paint placed its items (empty: not
    shown) and what the pointer rests on. The view lays it out while painting and reads it for presses, hovers and
    tooltips.
*/
struct HostedTitleBar
{
    std::array<juce::Rectangle<float>, 11> items;
    juce::Rectangle<float> cropped;

    /** The docked editor's card; the detached screen's icons and buttons. */
    juce::Rectangle<float> cardBounds, detachIconBounds, closeIconBounds;
    juce::Rectangle<float> redockBounds, showSynthBounds, pinBounds;

    bool hoverDetachIcon = false, hoverCloseIcon = false;
    HostedTitleItem hoverItem = HostedTitleItem::none;
    bool hoverRedock = false, hoverShowSynth = false, hoverPin = false;

    /** What the bar shows: a recipe recording runs (the Recipes pill reads "Recording…" with a red dot), the
        synth's macro count, whether it has extensions, and its catalogue tier (0 MPE compatible, 1 basic MIDI only,
        2 not compatible, else unknown).
    */
    bool recordingRecipe = false;
    int macroCount = 0;
    bool hasExtensions = false;
    int synthTier = 3;

    juce::Rectangle<float>& operator[] (HostedTitleItem item) noexcept { return items[(size_t) item]; }
    const juce::Rectangle<float>& operator[] (HostedTitleItem item) const noexcept { return items[(size_t) item]; }

    void clear()
    {
        items.fill ({});
        cropped = {};
    }
};

} // namespace velmora::ui
