#pragma once

#include <juce_graphics/juce_graphics.h>

#include "model/notes/types/CurvePoint.h"

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::model
{
class NoteSequence;
struct NoteLfo;
} // namespace velmora::model

namespace velmora::ui
{

/** One pull-up rail the overlay drew: a stretch of a note's pitch points no LFO covers yet, and its hit box. */
struct PullUpRailHit
{
    int noteId = -1;
    int firstPoint = -1; ///< -1: the note's start
    int lastPoint = -1; ///< -1: the note's end
    juce::Rectangle<float> box; ///< the rail's x range, from 4 px above the rail, 8 px high
};

/** What the last made or edited pitch LFO leaves for the next one (one record for the whole process). */
struct RememberedLfo
{
    bool valid = false; ///< an LFO was remembered since the module loaded
    double cyclesPerBeat = 4.0; ///< 4 until an LFO with cycles is remembered; then always within 0.05 to 64
    CurvePointList shape;
    bool perp = false;
};

/**
    The pitch LFO edited on the canvas and what the LFO hit tests remember between frames.

    The edited LFO is a note id and an LFO index (note id -1: none), with the store it belongs to and that
    store's version when it was chosen, so a target left over from another pattern, from undo or from any other
    edit that may have moved the note's LFOs is dropped. The edits of the LFO's own widgets keep it: they store
    the version they leave behind. The
    speed and rate boxes are the edited LFO's controls as last drawn; the rail sides and rail heights are
    where each LFO's rail was placed, so that a rail does not flip between frames.
*/
class RollLfoEdit
{
public:
    /** Opens a pitch LFO of store for editing (note id -1 closes it). */
    void setTarget (int noteId, int lfoIndex, const NoteSequence* store);

    /** Forgets the edited LFO when the store is not the one it belongs to, changed since the LFO was chosen or
        lost its note.
    */
    void dropIfStale (const NoteSequence* store);

    /** After an edit of the edited LFO itself: its store's new version becomes the one it is valid for. */
    void keepThroughOwnEdit (const NoteSequence* current) noexcept;

    /** Whether the mouse gesture under way was taken by the edited LFO's own widgets (its edits keep it). */
    bool ownsGesture() const noexcept { return ownGesture; }
    void takeGesture() noexcept { ownGesture = isOpen(); }

    /** Around one mouse handler: a press starts a gesture that is not the LFO's own until its widgets take it;
        while it is theirs, the edits each handler made keep the LFO; the release ends it.
    */
    class ScopedGestureStep
    {
    public:
        enum class Step
        {
            press,
            drag,
            release
        };

        ScopedGestureStep (RollLfoEdit& lfoEdit, const NoteSequence* currentStore, Step step) noexcept
            : edit (lfoEdit)
            , store (currentStore)
            , ends (step == Step::release)
        {
            if (step == Step::press)
                edit.ownGesture = false;
        }

        ~ScopedGestureStep()
        {
            if (edit.ownGesture)
                edit.keepThroughOwnEdit (store);

            if (ends)
                edit.ownGesture = false;
        }

    private:
        RollLfoEdit& edit;
        const NoteSequence* store;
        bool ends;

        JUCE_DECLARE_NON_COPYABLE (ScopedGestureStep)
    };

    int getNoteId() const noexcept { return noteId; }
    int getIndex() const noexcept { return index; }
    bool isOpen() const noexcept { return noteId >= 0; }
    bool isEdited (int note, int lfo) const noexcept { return note == noteId && lfo == index; }

    /** The edited LFO's speed and rate boxes as last drawn (empty: not drawn). */
    juce::Rectangle<float> getSpeedBox() const noexcept { return speedBox; }
    juce::Rectangle<float> getRateBox() const noexcept { return rateBox; }
    void setSpeedBox (juce::Rectangle<float> box) noexcept { speedBox = box; }
    void setRateBox (juce::Rectangle<float> box) noexcept { rateBox = box; }

    using LfoKey = std::pair<int, int>; ///< note id, LFO index

    /** The rail side chosen for each pitch LFO last time (true: below the note). */
    std::map<LfoKey, bool>& getRailSides() const noexcept { return railSides; }

    /** The rail y the painter placed, by side (0 above, 1 below). */
    const std::map<LfoKey, float>& getRailYs (bool below) const noexcept { return railYs[below ? 1 : 0]; }
    std::map<LfoKey, float>& getRailYs (bool below) noexcept { return railYs[below ? 1 : 0]; }

    /** The pull-up rails drawn last (rebuilt by every paint) and the one under the pointer or dragged (-1 none). */
    std::vector<PullUpRailHit> pullUpRails;
    int hoveredPullUpRail = -1;
    int draggedPullUpRail = -1;

    /** The LFO whose speed card is open (note id -1: none); the overlay closes it when the LFO is left. */
    int speedCardNoteId = -1;
    int speedCardIndex = -1;
    bool isSpeedCardOpen (int note, int lfo) const noexcept
    {
        return note >= 0 && note == speedCardNoteId && lfo == speedCardIndex;
    }

    /** The LFO widgets the overlay drew last, for the hit tests (empty: not shown); rebuilt by every paint. */
    struct Widgets
    {
        std::array<juce::Rectangle<float>, 2> speedLocks; ///< start lock, end lock
        juce::Rectangle<float> speedCard, phaseButton, shapeChip;
        std::array<juce::Rectangle<float>, 2> bounds; ///< start bound, end bound
    };
    Widgets widgets;

    /** The LFO defaults every roll shares. */
    static RememberedLfo& rememberedLfo();

    /** The LFO's rate (cycles per beat over its span, 0.05..64), shape and perp flag become those of the next new
        LFO; the rate only when the span is longer than 1e-6 beats and the cycles are positive.
    */
    static void rememberPitchLfoDefaults (const NoteLfo& lfo, double noteLength);

private:
    int noteId = -1;
    int index = -1;
    const NoteSequence* store = nullptr;
    std::uint64_t version = 0;
    bool ownGesture = false;
    juce::Rectangle<float> speedBox, rateBox;
    mutable std::map<LfoKey, bool> railSides;
    std::array<std::map<LfoKey, float>, 2> railYs;
};

} // namespace velmora::ui
