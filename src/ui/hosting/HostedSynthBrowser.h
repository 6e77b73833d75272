#pragma once

#include "ui/hosting/BuiltInEngineStrip.h"
#include "ui/hosting/SynthBrowserColumns.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The instrument browser's controls of the hosted plug-in view: the search box, the scan and browse buttons,
    the four tier columns and the built-in engines under the button row, with their looks. The view owns it,
    adds its controls as its own children, wires and lays them out.
*/
struct HostedSynthBrowser
{
    juce::TextEditor searchBox;
    juce::TextButton quickScanButton { "Quick Scan" }, deepScanButton { "Deep Scan" }, helpButton { "?" },
        browseButton { "Browse..." }, scanSettingsButton;
    TierPanel mpeColumn, basicColumn, unknownColumn, notCompatibleColumn;

    /** The built-in engines under the button row, shown with the browser; its picks go to the owner's onPick. */
    BuiltInEngineStrip engineStrip;

    /** The theme background the search box's colours were last applied for. */
    juce::Colour searchBoxThemeColour;

    /** The buttons' looks: a notched bevel, and the same with a gear in place of the text. */
    struct BevelLF : public juce::LookAndFeel_V4
    {
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted,
                                   bool down) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    };

    struct GearBtnLF : public BevelLF
    {
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    };

    BevelLF quickScanLook, deepScanLook, browseLook;
    GearBtnLF gearLook;

    /** The columns' lists by tier (0 MPE, 1 basic, 2 not compatible, 3 unknown): the MPE list starts with our
        own entry, then the synths whose notes say they are ready, then the rest, each by name; every list keeps
        only names that contain the trimmed, lower-cased search text.
    */
    static std::array<juce::Array<PluginListEntry>, 4> arrangeSynthColumns (const juce::Array<PluginListEntry>& entries,
                                                                            const juce::String& searchText);
};

} // namespace velmora::ui
