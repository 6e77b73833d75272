#pragma once

#include "ui/hosting/HostedPluginEditor.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace hostedview
{
/** The pill text font (10 units high whatever the UI scale: the editor's transform scales it). */
juce::Font pillFont();

/** A pill's width for its text. */
float pillWidth (const juce::String& text);

juce::String spaceLockText();

/** The tier's colour: 0 green, 1 amber, 2 red, else grey. */
juce::uint32 tierColour (int tier);

/** Docked, native-window mode: as HostedPluginEditor::needsNativeWindow, and on X11 for every editor unless
    "pluginHostingMode" is 1 (an embedded plug-in window there neither follows its component's moves nor hides
    with it).
*/
bool docksAsNativeWindow (const juce::String& name);
} // namespace hostedview

} // namespace velmora::ui
