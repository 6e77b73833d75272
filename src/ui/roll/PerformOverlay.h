#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** One sample of a Perform stroke: where the playhead was and the pitch the pointer held there. */
struct PerformStrokeSample
{
    double beat = 0.0;
    double pitch = 0.0; ///< fractional MIDI pitch
    double value = 0.0;
};

/** What the roll hands the Perform overlay for one paint: the stroke and recording state, the geometry of
    its rows and beats, the pointer, the theme and the reduction settings the card edits.
*/
struct PerformOverlayView
{
    bool performTool = false;
    const std::vector<PerformStrokeSample>* stroke = nullptr;
    bool recording = false, playing = false, settingsOpen = false;
    double playheadBeat = 0.0;
    juce::Rectangle<int> noteArea;
    int componentWidth = 0;
    float rowHeight = 10.0f;
    std::function<float (double beat)> xOfBeat;
    std::function<float (double pitch)> yOfPitch; ///< a pitch's row middle, moved by its fraction of a row
    std::function<int (float y)> noteAtY; ///< the row's note under a y
    std::function<juce::String (int note)> noteName;
    std::optional<juce::Point<float>> pointer;
    double pointerPitch = 60.0;
    juce::Colour text { 0xfff1f5f9 }, accent { 0xff3b82f6 };
    int simplifyMode = 0; ///< 0 Musical, 1 Geometric, 2 Off
    float simplifyStrength = 1.0f;
    bool captureLfos = true;
};

/** Where the overlay drew what a press can hit; all empty while another tool is chosen or the card is shut. */
struct PerformOverlayHits
{
    juce::Rectangle<int> button, card, detail, lfo;
    std::array<juce::Rectangle<int>, 3> modes;
};

/** The Perform tool's overlay: the stroke being painted, the status pill with the settings button, the
    pointer's row and pitch readout, and the settings card of the reduction.
*/
PerformOverlayHits drawPerformOverlay (juce::Graphics& g, const PerformOverlayView& view);

/** The pointer readout: the row's note name, then the pointer's offset from the row's middle in cents (" +20¢",
    " -15¢") when it is at least half a cent.
*/
juce::String performPointerText (const juce::String& noteName, float rowMiddleY, float pointerY, float rowHeight);

} // namespace velmora::ui
