#pragma once

#include "ui/hosting/HostedPluginEditor.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The view's steps that float its editor in a window of its own, dock it again and fit it (each takes the view). */
struct HostedPluginEditor::WindowSteps
{
    static void showFloatWindow (HostedPluginEditor& view);
    static void hostEditorInFloatWindow (HostedPluginEditor& view);
    static void releaseFloatWindow (HostedPluginEditor& view);
    static void redockEditor (HostedPluginEditor& view);
    static void settleFloatWindow (HostedPluginEditor& view);
    static void hugFloatWindow (HostedPluginEditor& view);
    static void wireFloatToolbar (HostedPluginEditor& view);
    static void runDockFit (HostedPluginEditor& view);
    static void editorResized (HostedPluginEditor& view);
};

/** The browser's picks (a listed plug-in, one of its formats) and the deep scan once confirmed (each takes the view). */
struct HostedPluginEditor::BrowserSteps
{
    static void pickListedPlugin (HostedPluginEditor& view, const juce::String& path);
    static void pickFormat (HostedPluginEditor& view, const PluginListEntry& entry, int index);
    static void startConfirmedDeepScan (HostedPluginEditor& view);
};

namespace hostedview
{
/** The pill text font: 10 units divided by the UI scale when that is above 1, so that under the editor's
    transform the pill text stays 10 pixels high at large scales and shrinks with the scale below 100 %.
*/
juce::Font pillFont();

/** A pill's width for its text. */
float pillWidth (const juce::String& text);

juce::String spaceLockText();

/** The tier badge's "?" font: 11 units, held like the pill font. */
juce::Font badgeFont();

/** The tier's colour: 0 green, 1 amber, 2 red, else grey. */
juce::uint32 tierColour (int tier);

/** Docked, native-window mode: as HostedPluginEditor::needsNativeWindow, and on X11 for every editor unless
    "pluginHostingMode" is 1 (an embedded plug-in window there neither follows its component's moves nor hides
    with it).
*/
bool docksAsNativeWindow (const juce::String& name);
} // namespace hostedview

} // namespace velmora::ui
