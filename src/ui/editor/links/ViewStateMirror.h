#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
} // namespace velmora::processor

namespace velmora::ui
{

class PianoRollEditor;
struct TransportView;

/**
    The view a Scrivet keeps (scroll and zoom, key and scale, grid, tools, ramp and strum, tuning snap, the
    expression lane's height, the loop the ruler draws), kept in step between the roll and the processor.

    The processor holds these values, because a host may save the state while no window exists; the roll holds
    the live ones the user changes. The window's opening copies the processor's values into the roll; every timer
    tick copies the roll's back, so that a save at any moment keeps the view of the last tick; a state the host or
    a file restored while the window is open is copied into the roll again at the next tick. Message thread only.
*/
class ViewStateMirror
{
public:
    /** Both must outlive it. */
    ViewStateMirror (EditorSide& side, PianoRollEditor& roll) noexcept;

    /** Ruler loops shorter than this (a 1/32 beat) are not sent to the processor's transport range. */
    static constexpr double shortestTransportRange = 0.03125;

    /** A restored expression lane lower than this opens at this height, in pixels. */
    static constexpr int lowestRestoredLaneHeight = 150;

    /** The processor's saved view into the roll (the window's opening). */
    void pushToRoll (const TransportView& transport);

    /** True when the roll shows the view of the processor's state read number reads (its count of reads). */
    bool showsStateRead (int reads) const noexcept { return reads == readsShown; }

    /** A state read while the window is open: its view into the roll, and the read document counts as saved. */
    void applyRestoredState (const TransportView& transport);

    /** The roll's live view into the processor; soundPageShown is the page the window shows ("uiTab"). Does
        nothing while the processor holds a state read that the roll does not show yet.
    */
    void writeBack (const TransportView& transport, bool soundPageShown);

    /** The roll's tuning snap into the processor (part of writeBack). */
    void writeTuningSnapBack();

private:
    void adoptNoteLook();
    void writeSnapSettings();
    void sendTransportRange();
    void mirrorLoop();

    /** The processor's captured controller lanes: the lanes of the store recorded into that the roll's lane
        options arm, each on its channel or (channel 0) on all sixteen; rebuilt only when the lanes or the options
        change. */
    void mirrorCapturedLanes();

    /** The roll's loop as the mirror last saw it: the switch, the start, the hand-set end and the bar length
        (equal when these are), and the notes' version, which moves the end while it follows the notes.
    */
    struct LoopFacts
    {
        bool on = false, endSetByHand = false;
        double start = 0.0, handSetEnd = -1.0, beatsPerBar = 4.0;
        std::int64_t notesVersion = -1;

        bool operator== (const LoopFacts& o) const noexcept
        {
            return on == o.on && endSetByHand == o.endSetByHand && start == o.start && handSetEnd == o.handSetEnd
                   && beatsPerBar == o.beatsPerBar;
        }
        bool operator!= (const LoopFacts& o) const noexcept { return ! operator== (o); }
    };

    EditorSide& side;
    PianoRollEditor& roll;

    int readsShown = 0; ///< the processor's count of state reads when the roll last took its view

    // The roll's snapping toggles as last stored in the settings
    std::optional<bool> storedTimeSnap, storedPitchSnap;

    // The roll's loop as last mirrored; none until the first tick after the processor's view was shown
    std::optional<LoopFacts> mirroredLoop;

    // The lanes and the roll's lane options the captured lanes were last built from
    const void* capturedLanesStore = nullptr;
    const void* capturedLanesPublished = nullptr;
    std::optional<std::map<int, bool>> capturedLaneOptions;

    JUCE_DECLARE_NON_COPYABLE (ViewStateMirror)
};

} // namespace velmora::ui
