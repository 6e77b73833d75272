/*
 * Builds the one-line texts that explain the control or note part under the pointer. Each function
 * picks or joins strings from its arguments alone and keeps no state, so the caller passes the
 * current modes and shortcut labels every time. Small helpers supply the shared pieces: a key in
 * brackets, the note about an empty selection and the decoding of UTF-8 texts. An unknown index
 * gives an empty string in some functions, while others clamp it or fall back to a text.
 */
#include "ui/roll/pointer/RollHoverHints.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace RollHoverHints
{
namespace
{
// Starts with the separator, so it can be appended directly to a finished hint.
const char* const selectFirst = "  |  (Select notes first)";

// Ends in a space so that text can follow directly. An empty key still gives the brackets, so
// toolIcon leaves this call out for tool 6 when there is no key.
juce::String paren (const juce::String& key) { return "(" + key + ") "; }

// The plain char constructor of juce::String is meant for ASCII, so texts with the middle dot come
// through here to keep the dot intact.
juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }
} // namespace

juce::String toolIcon (int tool, const ToolContext& c)
{
    switch (tool)
    {
        case 0:
            // The brackets around the choice are needed: + binds tighter than ?:, so without them
            // the joined string would become part of the condition.
            return paren (c.key)
                   + (c.rightClickMode == 1
                          ? "Pencil  |  LClick: Draw  |  DblClick: Pitch pt  |  RClick: Erase  |  Hold RClick: Menu  |  "
                            "Esc: Stop all notes"
                          : "Pencil  |  LClick: Draw  |  DblClick: Pitch pt  |  RDrag: Delete  |  RClick: Menu  |  "
                            "Esc: Stop all notes");
        case 1:
            return paren (c.key)
                   + "Point  |  DblClick: Add pt  |  Shift+Click: Add/remove pt  |  Shift+Drag: XY snap  |  Drag: "
                     "Highlight  |  Ctrl+RDrag: Select pts  |  "
                   + (c.rightClickPointsMode == 1 ? "RClick: Delete pt  |  Hold RClick: Menu" : "RClick: Menu");
        case 2:
            return paren (c.key) + "Select  |  Drag: Select  |  Shift: Add  |  Ctrl+A: All  |  Del: Delete";
        case 3:
            return paren (c.key) + "Cut  |  Drag: Slice  |  Alt: Free  |  Ctrl: delete after  |  Shift: delete before";
        case 4:
            return paren (c.key) + "Brush  |  Click+Drag: Paint  |  +RClick: Note lock  |  " + c.simplifyKey
                   + ": Reduce pts";
        case 5:
            // The chord and both preview keys come from the context: family A and chord B show as
            // "Stamp [A > B]".
            return paren (c.key) + "Stamp [" + c.stampFamily + " > " + c.stampChord + "]  |  " + c.holdKey
                   + " / Hold Space: Preview active chord  |  Scroll: Chord  |  Ctrl+Scroll: Family  |  "
                     "Shift+Scroll: Inversion";
        case 6:
            return (c.key.isNotEmpty() ? paren (c.key) : juce::String())
                   + "Perform  |  Play then click+drag to record sliding pitch";
        default:
            return {};
    }
}

juce::String curveLayerButton (int index)
{
    static const char* const texts[] = { "Pitch - note pitch bend curve (semitones)", "MPE (X) - Pan / stereo position",
                                         "MPE (Y) - Slide / Timbre (CC74)", "MPE (Z) - Pressure / Aftertouch" };
    // The table is read only for 0 to 3; -1 or 4 gives an empty string instead of a read outside
    // it.
    return index >= 0 && index < 4 ? texts[index] : "";
}

juce::String quickAction (int button, bool hasSelection)
{
    // The position is the button number, from 0 for Ramp to 9 for Extensions. The range check and
    // the test for button 9 below rely on this order and length, so a new entry means changing
    // them too.
    static const char* const texts[] = {
        "Ramp  |  Click: ramp the selection  |  Gear: settings",
        "LFO  |  Click: add the last LFO  |  Gear: settings",
        "Strum  |  Click: strum with the last settings  |  Gear: settings",
        "Join  |  Click: join the selected notes  |  Gear: settings",
        "Chop  |  Click: chop with the last settings  |  Gear: settings",
        "Detune  |  Click: detuned unison with the last settings  |  Gear: settings",
        "Arpeggiate  |  Generate arpeggiation from selected notes",
        "Quantize  |  Click: quantize with the last settings  |  Gear: settings",
        "Expression  |  Click: shape Velocity / Pressure / Slide / Pan across the selection",
        "Extensions  |  Click: your starred extensions and the Extension Library"
    };

    if (button < 0 || button > 9)
        return {};

    // Button 9 works without a selection and gets no note about one: quickAction (9, false) is the
    // bare text, while quickAction (2, false) ends in "(Select notes first)".
    return juce::String (texts[button]) + (button < 9 && ! hasSelection ? selectFirst : "");
}

juce::String toolSettingsChip (int action)
{
    static const char* const names[] = { "Ramp", "LFO", "Strum", "Join", "Chop", "Detune", "Arp", "Quantize" };
    // Clamped rather than rejected: -1 gives "Ramp settings" and 12 gives "Quantize settings".
    return juce::String (names[juce::jlimit (0, 7, action)]) + " settings";
}

juce::String flipButton (int button, int flipCurvesMode, bool hasSelection)
{
    // The two buttons trade meanings with the mode: this is true for button 0 in mode 0 and for
    // button 1 in mode 1, so button 0 in mode 1 reads "Flip Vertical".
    const bool first = (button == 0) == (flipCurvesMode == 0);
    return juce::String (first ? "Flip Horizontal  |  Reverse note order" : "Flip Vertical  |  Mirror pitch (up/down)")
           + (hasSelection ? "" : selectFirst);
}

juce::String toolbarToggle (bool collapsed)
{
    return collapsed ? "Expand toolbar  |  Show RAMP / LFO / STRUM / JOIN / CHOP / UNISON"
                     : "Collapse toolbar  |  Hide action buttons";
}

juce::String spaceModeButton (bool spaceBarToHost)
{
    const juce::String host ("DAW: Space triggers DAW transport (host-dependent)"),
        own ("PLUGIN: Space plays in-plugin preview");
    // Both meanings of the key are shown, the one in force first.
    return spaceBarToHost ? host + "  |  " + own : own + "  |  " + host;
}

juce::String triggerModeButton (int triggerMode)
{
    // Only 1 counts as on; the line names the present state first and then what a click does.
    return triggerMode == 1 ? "Trigger mode ON  |  MIDI keys start patterns - click for Auto (plays with the transport)"
                            : "Trigger mode OFF (Auto: plays with the transport)  |  Click so MIDI keys start patterns";
}

juce::String playbackSettingsButton (int triggerMode)
{
    return triggerMode == 0 ? "Playback Settings  |  Configure start bar and loop count"
                            : "Configure Triggers  |  Set up MIDI note cues for trigger mode";
}

juce::String patternButton()
{
    return "Pattern being edited  |  Click to switch, add, duplicate, rename, or pick a State";
}

juce::String playButton (int index)
{
    // Index 0 is the timeline; any other index gets the pattern's text.
    return index == 0 ? "Play the TIMELINE  |  Every clip of the song, from the Playlist's start point"
                      : "Play the PATTERN  |  Only the pattern in the roll, from the roll's start point";
}

juce::String gridSettingsButton (const juce::String& gridLabel) { return "Grid settings  |  Current: " + gridLabel; }

juce::String tuningButton (bool tuningOn, const juce::String& tuningName)
{
    // The name is used only while tuning is on; otherwise it is ignored.
    return tuningOn ? "Tuning  |  " + tuningName + "  -  click to change"
                    : juce::String ("Tuning  |  just intonation, scales and reference pitch  -  click to open");
}

juce::String grooveButton (bool active, double amount, const juce::String& shortcut)
{
    // The amount is a fraction shown as a whole percentage, so 0.256 reads "swing 26%". The
    // shortcut appears only in the inactive text.
    if (active)
        return "Groove  |  swing " + juce::String ((int) std::round (amount * 100.0))
               + "%  -  click to change or remove";

    return "Groove  |  swing, accent and feel  (" + shortcut + ")";
}

juce::String snappingPill (bool timeSnapOn, bool pitchSnapOn)
{
    return timeSnapOn || pitchSnapOn ? "Snapping  (On)  |  Click to configure"
                                     : "Snapping  (Off)  |  Click to configure";
}

juce::String scalePill (bool scaleLockOn, bool scaleSnapOn)
{
    // Snap matters only together with the lock: the lock alone reads "Scale Highlight  (On)", and
    // snap without the lock still reads "(Off)".
    if (scaleLockOn && scaleSnapOn)
        return "Scale Lock  (On)  |  Click to configure";

    return scaleLockOn ? "Scale Highlight  (On)  |  Click to configure"
                       : "Scale Highlight  (Off)  |  Click to configure";
}

juce::String timeSelectionClose() { return "Time selection  |  Click: clear it"; }
juce::String timeSelectionEdge() { return "Time selection  |  Drag: extend or shorten it"; }
juce::String triggerMarker (int index)
{
    return "Trigger " + juce::String (index) + "  |  Click to select, drag to move start point";
}
juce::String keyColumnEdge() { return "Drag: resize key column  |  Double-click: auto-fit"; }

juce::String lfo (Lfo place)
{
    // Each case returns, so the line after the switch is reached only by a value without a case.
    // Leaving out a default lets compilers warn about an enumerator that has none.
    switch (place)
    {
        case Lfo::addBar:
            return "LFO  |  Drag up: add modulation (sine)  -  release tiny to cancel";
        case Lfo::stackGroup:
            return "Attached notes  |  Click: options (select, follow pitch, detach)";
        case Lfo::linkedNotes:
            return "Linked notes  |  Click: link options";
        case Lfo::speedLockStart:
            return "Speed lock: START  |  Locked: the wave leaves the start cleanly  |  Both locked: keep the cycle count";
        case Lfo::speedLockEnd:
            return "Speed lock: END  |  Locked: the wave arrives cleanly at the end  |  Both locked: keep the cycle count";
        case Lfo::phase:
            return "LFO phase  |  Click: flip the waveform vertically";
        case Lfo::shape:
            return "LFO shape  |  Click: advanced settings";
        case Lfo::boundTab:
            return "LFO bound  |  Drag: move start/end point in time";
        // The two depth handle texts differ only in "Tap: edit on note", which is dropped while
        // editing.
        case Lfo::depthHandleEditing:
            return "LFO Speed  |  Drag: cycles (Alt = free)  -  Dbl-click: window";
        case Lfo::depthHandle:
            return "LFO Speed  |  Drag: cycles (Alt = free)  -  Tap: edit on note  -  Dbl-click: window";
        case Lfo::speedPoint:
            return "Speed point  |  Drag: move (Alt = no snap)  -  RClick: delete";
        case Lfo::speedStrip:
            return "LFO Speed  |  Click: add point (Alt = no snap)  -  Dbl-click: window";
        case Lfo::envelopeAlt:
            return "LFO envelope  |  Alt+Click: add point with handles";
        case Lfo::depthBand:
            return "LFO Depth  |  Drag up/down: depth  -  sideways: rate (Alt = free)";
        case Lfo::segmentLfo:
            return "LFO  |  Add an LFO to this selection";
        case Lfo::segmentChop:
            return "Chop  |  Slice this selection";
        case Lfo::outerHandles:
            return "Drag to shape  |  Alt: detach pair  -  Right: reset";
        case Lfo::envelopeEdit:
            return "LFO envelope edit  |  Drag: height  -  Dbl-click: add  -  Mid/Alt: bezier  -  Click away: done";
    }
    return {};
}

juce::String recordArm (bool panelOpen)
{
    return panelOpen ? "Click a row to arm or disarm it"
                     : "Click: what gets recorded  |  Right-click: capture + reduction settings";
}

juce::String expressionHeader (bool expanded)
{
    return expanded ? "Expression  |  Click to collapse the panel" : "Expression  |  Click to expand the panel";
}

juce::String statesChip()
{
    return "States from your DAW: automate the \"State\" parameter - Off, 1, 2, 3... picks the numbered row (click "
           "for more)";
}

juce::String statesLanding()
{
    return "When a DAW-automated state change lands: instantly, on the next bar line, or at the next loop";
}

juce::String scanIdle() { return "Scan  |  Right-click: hide settings or lock the panel"; }

//==============================================================================
juce::String channelPrefix (int channel, bool routedByChannel)
{
    // No prefix without a channel (0 or below), nor when notes are routed by channel, as the
    // remark that nothing uses it would then be untrue.
    if (channel <= 0 || routedByChannel)
        return {};

    // Ends with the separator because pencilNote and pencilSegment put their prefix straight
    // before the key; an empty prefix leaves their lines unchanged.
    return "Channel " + juce::String (channel)
           + " picks a synth in Loomwork (NOTES: PER CHANNEL) - nothing uses it now  |  ";
}

juce::String pencilEmpty (const juce::String& key)
{
    return paren (key) + "Pencil  |  Click: Place note  |  DblClick note: Add pitch point";
}

juce::String pencilNote (const juce::String& prefix, const juce::String& key)
{
    return prefix + paren (key)
           + "Pencil  |  Note: Drag to move  |  Shift+Drag: Duplicate  |  DblClick: Add pitch point";
}

juce::String pencilSegment (const juce::String& prefix, const juce::String& key)
{
    return prefix + paren (key) + "Pencil  |  Segment: Hold+Drag to move note  |  Alt/MidBtn+Drag: Bend curve";
}

juce::String pencilPoint (const juce::String& key)
{
    return paren (key)
           + "Pencil  |  Pitch Point: Drag to bend  |  Alt/MidBtn+Drag: Bezier  |  Alt/MidBtn Click: Remove bezier  |  "
             "Ctrl+Drag: Free (unsnapped)";
}

juce::String endEdge (bool endEdgeChosen)
{
    // The drag is the same in both texts; a chosen end only adds the word "end".
    return endEdgeChosen ? "Drag: Extend/shorten end  |  Alt+Drag: Unsnapped"
                         : "Drag: Extend/shorten  |  Alt+Drag: Unsnapped";
}

juce::String startEdge() { return "Drag: Trim start  |  Alt+Drag: Unsnapped"; }
juce::String bezierHandle() { return "Drag to adjust bezier handle  |  Alt+Click point: reset handles"; }
juce::String pointBoxMove() { return "Drag to move selected points"; }
juce::String pointBoxScale() { return "Drag to scale selected points"; }

juce::String collapsedPill (int index)
{
    // Ordered by pill index, 0 to 7; the bound of 8 below must follow the table's length.
    static const char* const texts[] = { "Pitch Division  |  Click to open Tuning Snap (EDO, tunings, reference)",
                                         "Grid  |  Click to pick the snap division (straight, triplet, dotted)",
                                         "Time Signature  |  Click to change it (or follow the DAW)",
                                         "Time Snap  |  Click to toggle snapping options",
                                         "Pitch Snap  |  Click to toggle snapping options",
                                         "Tuning  |  Click: tuning settings",
                                         "Scale Lock  |  Click: key & scale settings",
                                         "Points  |  Click: show or hide the pitch point dots" };
    return index >= 0 && index < 8 ? texts[index] : "";
}

juce::String rulerSound (bool on)
{
    // The first piece is made a juce::String because + cannot join two plain char pointers.
    return juce::String ("Hear the ruler: ") + (on ? "ON" : "OFF")
           + "  |  Click: toggle  |  Drag the ruler to hear what's under it  |  Alt+Right-drag the grid: hear any moment";
}

juce::String loopFlag (bool hostLoop, bool hasHandle, bool unbounded, bool explicitEnd)
{
    // The order of the checks is a ranking: while the host's loop is in charge, the other three
    // flags have no effect on the text.
    if (hostLoop)
        return "Loop  |  Your DAW's loop is in charge while it plays";

    if (! hasHandle)
        return utf8 ("Loop  |  Click the flag = loop to the last bar  ·  Drag it right = set the end");

    if (unbounded)
        return utf8 ("Loop (off)  |  Click = on  ·  Drag = move the end");

    // Reached only with a handle and a bounded loop. explicitEnd then tells a set end, which has a
    // menu, from one that follows the last note, which a drag pins.
    return utf8 (explicitEnd ? "Loop end  |  Click = off  ·  Drag = move  ·  Right-click = menu"
                             : "Loop end (follows the last note)  |  Click = off  ·  Drag = pin it");
}
} // namespace RollHoverHints

} // namespace velmora::ui
