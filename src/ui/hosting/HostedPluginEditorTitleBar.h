#pragma once

#include "ui/hosting/HostedPluginEditor.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The docked card's title-bar items of the last paint, by item (empty: not shown). */
struct HostedPluginEditor::TitleBar
{
    std::array<juce::Rectangle<float>, 11> items;
    juce::Rectangle<float> cropped;

    juce::Rectangle<float>& operator[] (TitleItem item) noexcept { return items[(size_t) item]; }
    const juce::Rectangle<float>& operator[] (TitleItem item) const noexcept { return items[(size_t) item]; }

    void clear()
    {
        items.fill ({});
        cropped = {};
    }
};

namespace hostedview
{
/** The pill text font (10 units high whatever the UI scale: the editor's transform scales it). */
juce::Font pillFont();

/** A pill's width for its text. */
float pillWidth (const juce::String& text);

juce::String spaceLockText();

/** The tier's colour: 0 green, 1 amber, 2 red, else grey. */
juce::uint32 tierColour (int tier);
} // namespace hostedview

} // namespace velmora::ui
