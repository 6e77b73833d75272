#pragma once

#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/panels/RollStatusLine.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The status bar's text and the live readouts the editor's timer asks of the canvas on each tick: the status
    line or the hover hint, the hint line with its picture, what is played live, the chord at the playhead and
    whether the playhead crossed a note edge.

    Owned by the canvas for its whole life; it keeps a reference to the canvas. Message thread only.
*/
class PianoRollEditor::Readouts
{
public:
    explicit Readouts (PianoRollEditor& owner) noexcept
        : canvas (owner)
    {
    }

    /** The status bar's text: a live status message first, else the hover hint line. With the layer under a
        notice: the message the notice covers, else the hover hint line.
    */
    juce::String getStatusText (RollStatusLine::Layer layer = RollStatusLine::Layer::shown);
    /** The hint line; picture is set to the roll's picture beside it, or to null. The layer says which message
        it starts with, as for getStatusText.
    */
    juce::String buildStatusHint (const juce::Image*& picture,
                                  RollStatusLine::Layer layer = RollStatusLine::Layer::shown);
    /** What is played live ("Chord: Cmaj/E  |  Notes: E3 G3 C4"); empty when nothing is, or in TRIGGER mode. */
    juce::String liveChordText();
    /** The chord the notes sound at the playhead and the likely keys so far; empty while not playing. */
    juce::String chordAtPlayheadText();
    /** True when the playhead passed a note start or end since the last call (also on a first call or a jump back). */
    bool playheadCrossedNoteEdge();

private:
    PianoRollEditor& canvas;

    JUCE_DECLARE_NON_COPYABLE (Readouts)
};

} // namespace velmora::ui
