#pragma once

#include "model/plugins/PluginListEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** One column's list of the synth browser: a row per plug-in with its name, format badges and a "?" dot whose
    colour says what its notes tell about MPE. A click picks the synth, the dot opens its guide, a badge switches
    its format, a right-click offers another column. Message thread only.
*/
class SynthListBox
    : public juce::Component
    , public juce::SettableTooltipClient
{
public:
    std::function<void (const juce::String& path)> onPick;
    std::function<void (const PluginListEntry&, const juce::String& text)> onInfo;
    std::function<void (const PluginListEntry&)> onRightClick;
    std::function<void (const PluginListEntry&, int alternativeIndex)> onFormatPicked;

    juce::Array<PluginListEntry> entries;
    juce::uint32 accent = 0xff22c55e;
    float rowHeight = 28.0f;
    float nameFontHeight = 13.0f;

    /** The row at a y position, or -1. */
    int rowAt (float y) const;
    juce::Rectangle<float> getRowBounds (int row) const;

    /** Where a row's dot and badges were last painted (empty before the first paint). */
    juce::Rectangle<float> getInfoDot (int row) const;
    std::vector<std::pair<juce::Rectangle<float>, int>> getFormatBadges (int row) const;
    int getHoveredRow() const noexcept { return hoveredRow; }

    /** The dot's colour for a plug-in's notes. */
    static juce::uint32 toneForNotes (const juce::String& notes);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    int badgeAt (int row, juce::Point<float> position) const;
    float paintBadges (juce::Graphics&, int row, juce::Rectangle<float> bounds, bool hovered);

    int hoveredRow = -1;
    int hoveredBadge = -1;
    std::map<int, juce::Rectangle<float>> infoDots;
    std::map<int, std::vector<std::pair<juce::Rectangle<float>, int>>> formatBadges;
};

/** A column of the synth browser: a header with title, optional subtitle and count above a scrolling list. */
class TierPanel : public juce::Component
{
public:
    TierPanel();

    juce::String title, subtitle;
    juce::uint32 accent = 0xff22c55e;
    SynthListBox list;

    void setEntries (const juce::Array<PluginListEntry>& entries);

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Viewport& getViewport() noexcept { return viewport; }

private:
    void refreshScrollBarColours();

    juce::Viewport viewport;
    juce::uint32 lastScrollAccent = 0;
};

} // namespace velmora::ui
