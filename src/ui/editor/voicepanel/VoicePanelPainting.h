#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The drawing of the voice panel's own elements (the top strip, the bus status line, the height grip, the input
    meter and the OUT page's output cards) and the conventions every painter of the panel shares. Each painter takes
    what it shows as plain values, so the panel's paint and the tests hand it the same state. Lengths given to
    them are design lengths that the scale multiplies, font heights included.
*/
namespace voicepaint
{
/** The panel's colours. */
constexpr juce::uint32 green = 0xff22c55e, amber = 0xffeab308, red = 0xffef4444, sky = 0xff38bdf8;
constexpr juce::uint32 slateText = 0xff64748b, darkSlate = 0xff475569, lightText = 0xffcbd5e1;
constexpr juce::uint32 mutedText = 0xff555568, softText = 0xffa0aec0, border = 0xff252530;
constexpr juce::uint32 raisedBorder = 0xff3a3a48, darkRule = 0xff1c1c26, wellBody = 0xff07070c;
constexpr juce::uint32 meterTrack = 0xff05050a, panelInset = 0xff0b1322, progressTrack = 0xff0f1a2b;

/** A gain in dB for the meter: 20 log10, floored at -60 (and -60 for gains of 0 or less). */
float gainToMeterDb (float gain) noexcept;
/** The meter's x of a level: -60 dB at the bar's left edge, 0 dBFS at its right. */
float meterDbToX (juce::Rectangle<float> bar, float db) noexcept;
/** Segment i of n of an area: equal whole-pixel widths, the last one taking the remainder. */
juce::Rectangle<int> segmentBounds (juce::Rectangle<int> area, int i, int n) noexcept;
/** "m:ss.s" (5.2 s is 0:05.2, 75.3 s is 1:15.3). */
juce::String formatClockTime (double seconds);
/** The value with one decimal and " ms". */
juce::String formatMilliseconds (double value);

/** A dark inset well, its border in the colour at alpha 0x73 (the plain border when it is fully transparent). */
void drawWell (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour = {});
/** A title with its letters spread by spaces, followed by a dark rule. */
void drawSectionTitle (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title, float scale);
/** A caption centred between two dark rules. */
void drawCaptionRule (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& caption, float scale);
/** A segmented switch: the chosen segment filled and outlined in the colour, dividers between segments. */
void drawSegmentedControl (juce::Graphics& g, juce::Rectangle<int> area, const juce::StringArray& items, int selected,
                           juce::Colour colour, float scale);
/** A gate marker on the meter: a line at the gain's x and a flag at the bar's top pointing left or right; nothing
    for a gain of 0 or at -59.5 dB and below.
*/
void drawGateMarker (juce::Graphics& g, juce::Rectangle<float> bar, float gain, juce::Colour colour, bool pointsLeft);

/** A painted on/off switch of the top strip: a card, outlined and washed in the colour while on, a dot and the
    text.
*/
void drawStripToggle (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text, bool on,
                      juce::Colour colour, float scale);

/** What the bus status line reports. */
struct BusLineState
{
    bool feedbackSuppressed = false; ///< the tracker's steady-note latch
    bool receivingSideChain = false, receivingBus = false, senderAlive = false, dawInputSilent = false;
    bool busVersionMismatch = false, busReaderConflict = false, senderRateMismatch = false;
    double senderRate = 0.0, hostRate = 0.0;
    int busIndex = 0;
    juce::String routingHint; ///< how to route the voice to this instance
};

/** The line's text and colour (the first matching case), and whether its dot is lit. */
struct BusLine
{
    juce::String text;
    juce::uint32 colour = amber;
    bool lit = false;
};

BusLine busLineFor (const BusLineState& state);
void paintBusStatusLine (juce::Graphics& g, juce::Rectangle<int> area, const BusLineState& state, float scale);

/** The panel's height grip: a rule and three squares, lit while hovered or dragged. */
void paintHeightGrip (juce::Graphics& g, juce::Rectangle<int> area, bool lit, juce::Colour accent);

/** What the input meter shows. */
struct MeterState
{
    float inputPeak = 0.0f, inputPeakHold = 0.0f; ///< linear gains
    float gateOn = 0.0f, gateOff = 0.0f; ///< linear gains
    int clipHoldTicks = 0; ///< above 0 while a clip is shown
    int draggedGateHandle = 0; ///< 0 none, 1 note on, 2 note off
    std::optional<juce::Point<int>> mouse; ///< where the pointer is over the panel
};

/** The input meter's level bar (-60 dB at its left, 0 dB at its right) in its outer rectangle. */
juce::Rectangle<float> inputMeterBar (juce::Rectangle<int> outer, float scale) noexcept;
/** The input meter in its outer rectangle; stores the hit areas of the note-on and note-off handles. */
void paintInputMeter (juce::Graphics& g, juce::Rectangle<int> outer, const MeterState& state, float scale,
                      juce::Colour accent, std::array<juce::Rectangle<int>, 2>& gateHandleBounds);
/** The meter readout's colour for a level in dB. */
juce::uint32 meterReadoutColour (float db) noexcept;

/** An output's capture mode: "Both", "Monitor", "Record" or "Off". */
juce::String captureModeText (bool monitor, bool record);
/** One CAPTURE card of the OUT page: the output's name over its mode. */
void paintOutputCard (juce::Graphics& g, juce::Rectangle<int> card, const juce::String& name, bool monitor, bool record,
                      float scale, juce::Colour accent);
} // namespace voicepaint

} // namespace velmora::ui
