/*
 * Turns a plain snapshot of editor state into one status line and picture, and works out the notes
 * for the live chord readout. compose returns at the first input that applies and ends in
 * toolLine, which fills a per-tool template with the key texts it is given. Those functions and
 * liveNotes keep nothing between calls, so equal inputs give equal results. RollChordReadout is
 * the exception: it remembers the last checked beat, so each call is judged against the one before
 * it.
 */
#include "ui/roll/panels/RollStatusHints.h"

#include "model/notes/types/ChordTypes.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace RollStatusHints
{
namespace
{
juce::String statusHintParen (const juce::String& key) { return "(" + key + ") "; }

/** The erase suffix of the Pencil, Point and Highlight lines, when hold to erase has a key. */
juce::String eraseSuffixFor (const Inputs& in)
{
    return in.holdEraseKey.isNotEmpty() ? "  |  Hold " + in.holdEraseKey + "+Drag: Erase" : juce::String();
}
} // namespace

juce::String modifierLabel (const juce::String& modifierKeyName)
{
    // Matching ignores case, and any unrecognised or empty name also ends up as "Ctrl".
    const auto name = modifierKeyName.toLowerCase();

    if (name == "alt")
        return "Alt";

    if (name == "shift")
        return "Shift";

    return "Ctrl"; // "ctrl" and "rawctrl"
}

juce::String keyDescriptionText (const juce::String& description)
{
    // Settings write "shift + space" and "ctrl + k"; the framework's own descriptions say "spacebar"
    auto tokens = juce::StringArray::fromTokens (description.toLowerCase(), "+", "");
    // Trimming lets "ctrl " match "ctrl". Dropping empty tokens keeps a doubled plus, as in "ctrl
    // ++ k", from leaving a blank modifier that would reject the whole description.
    tokens.trim();
    tokens.removeEmptyStrings();

    if (tokens.isEmpty())
        return {};

    bool ctrl = false, alt = false, shift = false;

    // Everything before the last token must be a known modifier, or the description is refused.
    // Flags make input order and repeats irrelevant.
    for (int i = 0; i < tokens.size() - 1; ++i)
    {
        const auto& token = tokens[i];

        if (token == "ctrl" || token == "control" || token == "command" || token == "cmd")
            ctrl = true;
        else if (token == "alt" || token == "option")
            alt = true;
        else if (token == "shift")
            shift = true;
        else
            return {};
    }

    const auto& keyName = tokens[tokens.size() - 1];
    juce::String key;

    // A single character must be printable ASCII above the space. Longer names go through KeyPress
    // and must come back with the same text, so a name the framework would read as some other key
    // gives an empty result.
    if (keyName == "space" || keyName == "spacebar")
        key = "Space";
    else if (keyName.length() == 1 && keyName[0] > 32 && keyName[0] < 127)
        key = keyName.toUpperCase();
    else if (const auto press = juce::KeyPress::createFromDescription (keyName);
             press.isValid() && press.getTextDescription().equalsIgnoreCase (keyName))
        key = press.getTextDescription(); // a named key: "F5", "tab", "cursor left" ...
    else
        return {};

    // The order is fixed here: "shift + ctrl + k" comes out as "Ctrl+Shift+K".
    return juce::String (ctrl ? "Ctrl+" : "") + (alt ? "Alt+" : "") + (shift ? "Shift+" : "") + key;
}

Line toolLine (const Inputs& in)
{
    const auto& key = in.toolKey;

    switch (in.tool)
    {
        case 0:
            return { statusHintParen (key) + "Pencil  |  LClick: Draw  |  Shift+Drag: Set length  |  "
                         + in.pointsModifier
                         + (in.rightClickMode == 1 ? "+Click: Place pts  |  RClick: Erase  |  "
                                                   : "+Click: Place pts  |  RDrag: Erase  |  ")
                         + in.selectModifier + "+RDrag: Select pts  |  Esc: Stop all notes" + eraseSuffixFor (in),
                     RollHintPicture::pencil };
        case 1:
            return { statusHintParen (key)
                         + "Point  |  DblClick: Add pt  |  Shift+Click: Add/remove pt  |  Shift+Drag: XY snap  |  "
                           "Drag: Highlight  |  Ctrl+RDrag: Select pts  |  "
                         + (in.rightClickPointsMode == 1 ? "RClick: Delete pt  |  Hold RClick: Menu" : "RClick: Menu")
                         + eraseSuffixFor (in),
                     RollHintPicture::point };
        case 2:
            return { statusHintParen (key) + "Select  |  Drag: Select  |  Shift: Add  |  Ctrl+A: All  |  Del: Delete"
                         + eraseSuffixFor (in),
                     RollHintPicture::highlight };
        case 3:
            return { statusHintParen (key)
                         + "Cut  |  Drag: Slice  |  Alt: Free  |  Ctrl: delete after  |  Shift: delete before",
                     RollHintPicture::cut };
        case 4:
            return { statusHintParen (key) + "Brush  |  Click+Drag: Paint pitch curve  |  +RClick: Lock to note  |  "
                         + in.simplifyKey + ": Simplify",
                     RollHintPicture::brush };
        case 5:
            return { statusHintParen (key) + "Stamp  |  Click: Place  |  " + in.stampAuditionKey
                         + " / Hold Space: Preview active chord  |  Scroll: Type ["
                         + getChordFamilyName (in.chordFamily) + " > " + in.chordTypeName + "]  |  Shift: Inv"
                         + (in.rightClickMode == 1 ? "  |  Hold RClick: Menu" : ""),
                     RollHintPicture::stamp };
        case 6:
        {
            // While a gesture records, the line drops the tool's key and lists only what works
            // during the take.
            if (in.performActive)
            {
                juce::String text = "REC  |  Release to place note  |  +RClick: Lock to note  |  Esc: Cancel";

                // The cast cuts the fraction off: a value of 0.756 reads 75%.
                if (in.performExpressionTarget != 0)
                    text << "  |  Wheel: " << (int) (in.performExpressionValue * 100.0) << "%";

                return { text, RollHintPicture::perform };
            }

            static const char* const axes[] = { "  |  Scroll: Pressure", "  |  Scroll: Slide", "  |  Scroll: Pan" };
            // Targets 1 to 3 index the table one lower; the range check below keeps other values
            // from reading outside it.
            const int axis = in.performExpressionTarget;
            // The juce::String wrapper is needed, because two character pointers cannot be joined
            // with +.
            return { juce::String ("Perform  |  Press Play, then click+drag to record sliding pitch")
                         + (axis >= 1 && axis <= 3 ? axes[axis - 1] : ""),
                     RollHintPicture::perform };
        }
        case 7:
            return { "Camera  |  Click: Add pt  |  Drag: Move  |  RClick: Delete", RollHintPicture::camera };
        default:
            return { statusHintParen (key) + "Pencil  |  LClick: Draw  |  DblClick note: Pitch pt  |  "
                         + in.pointsModifier + "+Click: Place pts  |  Space: Play  |  Esc: Stop all notes",
                     RollHintPicture::pencil };
    }
}

Line compose (const Inputs& in)
{
    if (in.statusMessage.isNotEmpty())
        return { in.statusMessage, RollHintPicture::none };

    // A held erase key changes what a click does, so it outranks the hover and canvas hints; only
    // a timed message comes before it.
    if (in.eraseKeyHeld)
        return { "Eraser (" + in.holdEraseKey + " held)  |  "
                     + (in.holdEraseHover ? "Hover: Erase  |  Drag: Erase" : "Click: Delete note  |  Drag: Erase")
                     + "  |  Release " + in.holdEraseKey + ": Back to tool",
                 RollHintPicture::none };

    if (in.hoverTip.isNotEmpty())
        return { in.hoverTip, RollHintPicture::none };

    if (in.canvasHint.isNotEmpty())
    {
        // The drop flag is tested before the tool, so a drop hint looks the same under each tool.
        // Without it, tools other than Point and Brush get the pencil, so a Stamp hint (tool 5)
        // does too.
        const auto picture = in.canvasHintIsDrop ? RollHintPicture::drop
                             : in.tool == 1      ? RollHintPicture::point
                             : in.tool == 4      ? RollHintPicture::brush
                                                 : RollHintPicture::pencil;
        return { in.canvasHint, picture };
    }

    // Trigger mode is reported even while recording. Otherwise a held note gives a hint only when
    // recording is off; with it on, control falls through to the tool's hints.
    if (in.hasProcessor && in.midiInputHeld)
    {
        if (in.triggerMode)
            return { "MIDI in - TRIGGER mode: notes launch cues. Switch to AUTO to play and record them.",
                     RollHintPicture::none };

        if (! in.recording)
            return { "MIDI in - press the transport RECORD dot to capture what you play.", RollHintPicture::none };
    }

    if (in.toolHintOverride.isNotEmpty())
        return { in.toolHintOverride, RollHintPicture::none };

    return toolLine (in);
}

std::vector<int> liveNotes (const std::bitset<128>& midiInput, const std::set<int>& computerKeyNotes,
                            const std::vector<BentKeyNote>& bentKeyNotes, double bendRange)
{
    std::bitset<128> chosen = midiInput;

    // The range test is required: bitset::set throws for a position past 127.
    for (const int note : computerKeyNotes)
        if (note >= 0 && note <= 127)
            chosen.set ((size_t) note);

    // A NaN would pass through clamp unchanged, so non-finite ranges become 48 first. The lower
    // limit of 1 keeps the division below away from zero.
    const double range = std::isfinite (bendRange) ? std::clamp (bendRange, 1.0, 96.0) : 48.0;

    for (const auto& bent : bentKeyNotes)
    {
        // 8192 bend steps span the whole range. With range 48, note 60 and bend 12288, 4096 /
        // 170.67 adds 24 semitones and gives 84; with range 2, bend 10240 gives 60.5, which rounds
        // to 61.
        const double pitch = bent.note + (bent.bend - 8192) / (8192.0 / range);
        // Bends past either end stick to 0 or 127: note 100 raised by 48 lands on 127.
        chosen.set ((size_t) std::clamp ((int) std::lround (pitch), 0, 127));
    }

    std::vector<int> list;

    // Walking the bitset gives ascending order, and a note from several sources appears once.
    for (size_t n = 0; n < 128; ++n)
        if (chosen.test (n))
            list.push_back ((int) n);

    return list;
}
} // namespace RollStatusHints

//==============================================================================
bool RollChordReadout::crossedNoteEdge (double playheadBeat, const std::vector<NoteData>& notes) noexcept
{
    const double from = lastChordCheckBeat, to = playheadBeat;
    // Stored before the early return, so after a jump back the next check starts from the new
    // position.
    lastChordCheckBeat = to;

    // The initial -1 makes the first call answer true.
    if (from < 0.0 || to < from)
        return true;

    for (const auto& note : notes)
    {
        const double start = note.start, end = note.start + note.length;

        // The start of the interval is excluded so that an edge is reported once. For a note at
        // beat 4, moving from 3.9 to 4.0 answers true and from 4.0 to 4.1 false; a playhead that
        // has not moved crosses nothing.
        if ((from < start && start <= to) || (from < end && end <= to))
            return true;
    }

    return false;
}

} // namespace velmora::ui
