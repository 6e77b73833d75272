#pragma once

#include <juce_core/juce_core.h>

#include "model/notes/types/NoteData.h"

#include <bitset>
#include <set>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The picture the status bar shows beside the roll's hint line. */
enum class RollHintPicture
{
    none,
    pencil,
    point,
    highlight,
    cut,
    brush,
    stamp,
    perform, ///< the Perform tool has no picture of its own: the bar shows none
    camera,
    drop
};

/**
    The texts of the status bar's line about the roll: the hint line, chosen from what is current in a fixed order
    (a timed message, the eraser hold, a hover tip, a canvas hint, a MIDI-input hint, the tool's key hints), and
    the list of notes the live chord readout names. Plain functions of what they are given; the canvas gathers
    the inputs (PianoRollEditor::Readouts::buildStatusHint, liveChordText).
*/
namespace RollStatusHints
{
/** Everything the hint line depends on. Key texts are the bound keys' texts (empty while unbound). */
struct Inputs
{
    juce::String statusMessage; ///< the timed status message while it lasts
    bool eraseKeyHeld = false; ///< the hold-to-erase key is held
    bool holdEraseHover = false; ///< "holdEraseHover": the held key erases at the pointer
    juce::String holdEraseKey; ///< the key text of holdErase

    juce::String hoverTip; ///< the tip of the on-canvas control under the pointer
    juce::String canvasHint; ///< the hint of the canvas place or mode under the pointer
    bool canvasHintIsDrop = false; ///< the canvas hint is about dropping or dragging out
    juce::String toolHintOverride; ///< a running canvas tool's hint, shown in place of the tool's key hints

    /** 0 Pencil, 1 Point, 2 Highlight, 3 Cut, 4 Brush, 5 Stamp, 6 Perform, 7 Camera; any other value gets the
        general Pencil line.
    */
    int tool = 0;
    juce::String toolKey; ///< the key text of the tool's own command (Pencil's for any other value)

    bool hasProcessor = false;
    bool midiInputHeld = false; ///< some note is held at the processor's MIDI input
    bool triggerMode = false; ///< incoming notes launch cues
    bool recording = false; ///< the transport's record dot is on

    int rightClickMode = 0; ///< "rightClickMode"
    int rightClickPointsMode = 0; ///< "rightClickPointsMode"
    juce::String selectModifier { "Ctrl" }; ///< the modifier of highlight select: "Ctrl", "Alt" or "Shift"
    juce::String pointsModifier { "Alt" }; ///< the modifier of add pitch points

    juce::String stampAuditionKey { "Shift+Space" }; ///< the text of the Stamp's audition key
    juce::String simplifyKey { "Ctrl+Q" }; ///< the text of the key that runs Simplify
    int chordFamily = 2;
    juce::String chordTypeName;

    bool performActive = false; ///< a Perform gesture is being recorded
    int performExpressionTarget = 0; ///< 1 pressure, 2 slide, 3 pan, other values none
    double performExpressionValue = 0.0; ///< 0..1, set with the wheel
};

/** One hint line and the picture beside it. */
struct Line
{
    juce::String text;
    RollHintPicture picture = RollHintPicture::none;

    bool operator== (const Line& other) const noexcept { return text == other.text && picture == other.picture; }
};

/** The hint line: the first source that has something to say wins. */
Line compose (const Inputs& in);

/** The key hints of the tool (the last source of compose). */
Line toolLine (const Inputs& in);

/** A modifier role's key as the hint line names it: "Ctrl", "Alt" or "Shift" (from KeyMap::getModifierName). */
juce::String modifierLabel (const juce::String& modifierKeyName);

/** A key description ("shift + space", "ctrl + k") as the hint line writes it: "Shift+Space", "Ctrl+K"; empty for
    a description that names no key.
*/
juce::String keyDescriptionText (const juce::String& description);

/** A note of the computer keyboard that carries a pitch bend: its MIDI note and 14-bit bend (8192 none). */
struct BentKeyNote
{
    int note = 60;
    int bend = 8192;
};

/** The MIDI notes played live, ascending and each once: the notes held at the MIDI input, the computer keyboard's
    notes, and each bent note at the nearest note of its bend under bendRange semitones (clamped to 1..96).
*/
std::vector<int> liveNotes (const std::bitset<128>& midiInput, const std::set<int>& computerKeyNotes,
                            const std::vector<BentKeyNote>& bentKeyNotes, double bendRange);
} // namespace RollStatusHints

/**
    What the live chord readout reads of the computer keyboard (its handler keeps the held and bent notes here),
    and the playhead position of the last note-edge check, so that the readout of the chord at the playhead is
    refreshed when the harmony can have changed rather than on every tick.
*/
class RollChordReadout
{
public:
    // The computer keyboard (RollComputerKeyboard) keeps these as its keys go down and up
    std::set<int> computerKeyNotes; ///< MIDI notes held on the computer keyboard
    std::vector<RollStatusHints::BentKeyNote> bentKeyNotes; ///< the keyboard's notes that carry a bend

    /** Takes playheadBeat as the new check position; true on a first call, when the playhead went back, or when a
        note start or end s lies in (previous position, playheadBeat].
    */
    bool crossedNoteEdge (double playheadBeat, const std::vector<NoteData>& notes) noexcept;

    double getLastChordCheckBeat() const noexcept { return lastChordCheckBeat; }

private:
    double lastChordCheckBeat = -1.0;
};

} // namespace velmora::ui
