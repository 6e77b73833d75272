#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/types/CurvePoint.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/panels/PerformOverlay.h"

#include <functional>
#include <optional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollPlayback;
class RollPreviews;

/** Where the pointer is for the Perform tool: its position on the canvas, whether it lies over the roll below the
    header, and the keys and button that change the pitch it takes.
*/
struct PerformPointer
{
    juce::Point<float> position;
    bool belowHeader = false;
    bool shift = false, ctrl = false, rightButton = false;
};

/** The note a Perform gesture becomes: its pitch, span, the pitch curve (offsets from the pitch) and the curve of
    the expression it recorded besides pitch (empty without one).
*/
struct PerformTake
{
    int pitch = 60;
    double start = 0.0, length = 0.0;
    CurvePointList pitchPoints;
    CurvePointList expressionPoints;
};

/**
    The Perform tool's live gesture on the canvas timer. A left press sounds the pitch under the pointer on
    channel 16 (velocity 100); while the roll plays, the press arms a gesture (performPending) which the next tick
    starts at the playhead, and every tick samples the pointer's pitch (and the expression value) into the
    gesture while the live note follows the pointer with its bend and the chosen expression (channel pressure,
    CC 74 or CC 10, all on channel 16). The release turns the gesture into one note with a pitch curve, one undo
    step; a loop wrap turns the gesture so far into a note and starts the next one at the loop start.

    It keeps what it sent: the live note always ends with a note-off and a centred bend, on the release, when
    playback stops (the gesture so far becomes its note), when another tool is chosen and when it goes. New notes
    take the default expression and the active design. Message thread only.
*/
class RollLiveTools
{
public:
    /** The parts must outlive it; the gesture's samples are the overlay's (what its stroke paints). */
    RollLiveTools (const RollContext& context, RollPreviews& previews, RollPlayback& playback,
                   PerformOverlay& overlay) noexcept;
    /** Ends the live note (the store is not touched any more). */
    ~RollLiveTools();

    //==============================================================================
    // What the canvas hands it
    std::function<PerformPointer()> pointer; ///< the pointer now (none: no sampling and no bend)
    std::function<int()> expressionTarget; ///< the W key's wheel axis: 0 none, 1 pressure, 2 CC 74, 3 CC 10
    std::function<double()> songLengthBeats; ///< the song's end (none, or endless: a wrap adds no closing sample)
    /** The clean-up of a new note's recorded curve (cleanNoteCurve); none leaves the curve as recorded. */
    std::function<void (int noteId)> cleanNoteCurve;

    //==============================================================================
    // The state the gesture keeps
    bool performActive = false; ///< a gesture is being sampled
    bool performPending = false; ///< the next tick starts a gesture
    int performNote = -1; ///< the MIDI note sounding on channel 16, -1 none
    double performExpressionValue = 0.0; ///< 0..1, the wheel changes it while a gesture records
    bool performPressHeld = false; ///< a left press of the tool is down (recording or only sounding)

    /** Which expression is sent and recorded besides pitch (the hook's value, 0 without it). */
    int performExpressionTarget() const;
    /** The samples of the current gesture. */
    std::vector<PerformStrokeSample>& performGesture() noexcept { return overlay.performSamples; }
    const std::vector<PerformStrokeSample>& performGesture() const noexcept { return overlay.performSamples; }

    static constexpr int performChannel = 16;
    static constexpr int performVelocity = 100;
    static constexpr double shortestTake = 0.05; ///< a gesture spanning no more than this adds no note
    static constexpr double wrapBackBeats = 0.5; ///< the playhead this far before the last sample wrapped
    static constexpr double sampleStepBeats = 0.01; ///< a new sample once the playhead moved on by more
    static constexpr double wheelStep = 0.15;

    //==============================================================================
    /** The pitch under a point: the row's note plus the offset from the row's centre line; with Scale Lock on, no
        equal-division grid and Ctrl up, the nearest scale note. rounded takes the whole semitone first.
    */
    double pitchAt (juce::Point<float> p, bool ctrl, bool rounded) const;

    /** The tool's left press in the note area: sounds the pitch and, while the roll plays, arms a gesture; starts
        the timer. Nothing without a store.
    */
    void pressPerform (juce::Point<float> p, const juce::ModifierKeys& mods);

    /** The heartbeat's Perform step: starts an armed gesture, cuts it at a loop wrap, samples the pointer and
        sends the live bend and expression; with another tool or playback stopped it ends what runs. True when
        it sampled on this tick.
    */
    bool performStep();

    /** The tool's release at p: the gesture (with a last sample there at the playhead) becomes its note, and the
        live note ends. True when a note was added.
    */
    bool releasePerform (juce::Point<float> p);

    /** The wheel while a gesture records with an expression chosen: the value moves by 0.15 a step; true when
        it took the wheel.
    */
    bool wheelPerform (float dy);

    /** Ends the live note (note-off and centred bend on channel 16) and the gesture; with keepTake the gesture so
        far becomes its note first. True when a note was added.
    */
    bool endPerform (bool keepTake);

    /** True while a tick has work. */
    bool needsTicks() const noexcept { return performActive || performPending || performNote >= 0; }

    /** The note a gesture becomes, or none with fewer than two samples or a span of 0.05 beat or less: pitch the
        rounded mean (0..127), one pitch point per sample at t = (beat - start) / span and a last one at t 1; with
        an expression target, its curve from the samples' values (0..1).
    */
    static std::optional<PerformTake> takeFromGesture (const std::vector<PerformStrokeSample>& samples,
                                                       bool withExpression);

    /** The pitch bend of the live note for a pitch: 8192 + the offset x units per semitone, 0..16383. */
    static int bendFor (double pitch, int note, double unitsPerSemitone) noexcept;

private:
    const RollContext ctx;
    RollPreviews& previews;
    RollPlayback& playbackPart;
    PerformOverlay& overlay;
    int bendSent = -1, expressionSent = -1; ///< what the live note's channel was last sent (-1 nothing yet)

    void send (int status, int data1, int data2);
    void soundNote (double pitch);
    void silenceNote();
    void followPointer (const PerformPointer& at, double pitch);
    bool commitGesture();

    /** The song's end, where a playback that went back wrapped; 0 without one (the loop off). */
    double wrapEndBeat() const;
    double playheadBeat() const noexcept;

    JUCE_DECLARE_NON_COPYABLE (RollLiveTools)
};

} // namespace velmora::ui
