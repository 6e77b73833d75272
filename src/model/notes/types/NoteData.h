#pragma once

#include "model/notes/types/Maths.h"

#include "model/notes/types/CurvePoint.h"
#include "model/notes/types/ExprLayer.h"
#include "model/notes/types/ExprLfo.h"
#include "model/notes/types/NoteChop.h"
#include "model/notes/types/NoteCompactMembers.h"
#include "model/notes/types/NoteLfo.h"
#include "model/notes/types/SharedCurvePoints.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** One stop of a colour gradient: a position 0..1 and an ARGB colour. */
struct ColourStop
{
    float position = 0.0f;
    std::uint32_t colour = 0;

    bool operator== (const ColourStop& o) const noexcept { return position == o.position && colour == o.colour; }
};

/** Base-note rules: which pitch of a bent note is its MIDI note. */
enum class BendMode
{
    global = -1, ///< follow the process-wide default rule
    first = 0, ///< the first point
    last = 1, ///< the last point
    middle = 2, ///< the middle of the curve's range
    manual = 3 ///< the note's own pitch
};

/** Sources of a note's expression colour and width. */
enum class NoteExprSource
{
    none = 0,
    velocity = 1,
    releaseVelocity = 2,
    pitch = 3,
    pressure = 4,
    slide = 5,
    pan = 6,
    ccLane = 7
};

/** One note: a plain value. Copy, assignment and move copy every list deeply, except frozen curves (see
    SharedCurvePoints), which copies share until one of them is changed.

    Pitch curve values are semitones over pitch + micro; pressure, slide and pan are 0..1. All curve
    t values run 0..1 across the note. The comments give the key each field is stored under where
    the notes XML fixes it.
*/
struct NoteData
{
    // The members are ordered so that nothing is lost to padding: the flags, a bit each, fill the four bytes after
    // the ratio link's numbers. The members most notes leave at their defaults (the pitch and lane LFOs, the layers,
    // the chop, the ratio text and value, and the colour stops) are one pointer wide each and hold nothing on the heap
    // while they are at their defaults.

    //==============================================================================
    // Core
    int id = 0; ///< unique in its store; 0 while not stored
    int pitch = 60; ///< MIDI note 0..127
    double micro = 0.0; ///< fine offset in semitones, -0.5..0.5
    double start = 0.0; ///< beats from the pattern start, >= 0
    double length = 1.0; ///< beats, >= 1/64 through the setters
    int velocity = 100; ///< 1..127
    int releaseVelocity = 64; ///< 0..127
    int channel = 0; ///< 0 automatic, else 1..15
    int bendMode = toInt (BendMode::global); ///< "bm": BendMode

    //==============================================================================
    // Curves
    SharedCurvePoints pitchPoints;
    SharedCurvePoints pressurePoints;
    SharedCurvePoints slidePoints;
    SharedCurvePoints panPoints;

    CompactVector<NoteLfo> lfos; ///< pitch LFOs
    CompactVector<ExprLfo> exprLfos; ///< lane LFOs
    CompactVector<ExprLayer> exprLayers; ///< "ExprLayer" children
    HeapValue<NoteChop> chop; ///< "Chop" (written only with hasChop)

    //==============================================================================
    // Links
    int stackGroup = 0; ///< "sgrp": > 0 member of a link group
    int attachKey = 0; ///< "atk": key of the host of an attachment
    int attachedTo = 0; ///< "att": key of the host this note is attached to

    //==============================================================================
    // Ratio link (just intonation)
    static constexpr int ratioExprCapacity = 48;

    int ratioKey = 0; ///< "jik": this note's key as a ratio root
    int ratioFrom = 0; ///< "jif": key of the root this note follows, 0 none
    int ratioNum = 1; ///< "jin"
    int ratioDen = 1; ///< "jid"

    //==============================================================================
    // Flags, a bit each
    bool ghosted : 1;
    bool solo : 1;
    bool pressureEdited : 1; ///< "prEd"
    bool slideEdited : 1; ///< "slEd"
    bool panEdited : 1; ///< "paEd"
    bool hasChop : 1;
    bool attachFollowsPitch : 1; ///< "atp"
    bool attachStretches : 1; ///< "ats"
    bool ratioFromEarlier : 1; ///< "jim"
    bool customColours : 1; ///< "colA"/"colB" are written only when set
    bool designDefault : 1; ///< "desDef"
    bool pointColourOn : 1;
    bool widthInvert : 1; ///< "wInv"

    /** The pitch curve is a raw capture that still needs polishing (not saved). */
    bool rawCapture : 1;

    /** "jix": the typed ratio text, UTF-8, at most 47 bytes; its number is "jiv" (getRatioValue). */
    CompactTextAndNumber<ratioExprCapacity> ratioExpr;

    //==============================================================================
    // Look
    std::uint32_t colourTop = 0xFF22C55E; ///< "colA"
    std::uint32_t colourBottom = 0xFF16A34A; ///< "colB"
    CompactVector<ColourStop> colourStops; ///< "colStops": kept only with >= 3 stops
    int exprColourSource = toInt (NoteExprSource::none); ///< "exprCol": NoteExprSource
    int exprGradientIndex = -1; ///< "exprGrad": -1 = the note's own stops
    CompactVector<ColourStop> exprGradientStops; ///< "ExprGS" children
    int exprCCLane = -1; ///< "exprCCLane"
    float lineWidth = -1.0f; ///< "lineW": -1 = the roll's default
    float opacity = 1.0f;
    std::uint32_t pointColour = 0; ///< "ptCol"
    int widthSource = toInt (NoteExprSource::none); ///< "wSrc": NoteExprSource
    int widthCCLane = -1; ///< "wCC"
    int widthRange = 0; ///< "wRng": 0 full, 1 half, 2 subtle
    int vc = 0; ///< "vc": carried with the look

    //==============================================================================
    // Transient (not saved)

    /** When > 0 the note ends here instead of at start + length (playback copies). */
    double gateEnd = -1.0;

    /** When >= 0 the curves' origin instead of start: the beat at which a clipped or re-timed
        copy's whole note would have begun.
    */
    double originStart = -1.0;

    //==============================================================================
    NoteData() noexcept
        : ghosted (false)
        , solo (false)
        , pressureEdited (false)
        , slideEdited (false)
        , panEdited (false)
        , hasChop (false)
        , attachFollowsPitch (false)
        , attachStretches (false)
        , ratioFromEarlier (false)
        , customColours (false)
        , designDefault (false)
        , pointColourOn (false)
        , widthInvert (false)
        , rawCapture (false)
    {
    }

    /** pitch + micro. */
    double exactPitch() const noexcept { return (double) pitch + micro; }

    /** The beat the curves are measured from: originStart when >= 0, else start. */
    double curveOrigin() const noexcept { return originStart >= 0.0 ? originStart : start; }

    /** The beat the note ends at: gateEnd when > 0, else start + length. */
    double endBeat() const noexcept { return gateEnd > 0.0 ? gateEnd : start + length; }

    /** The position 0..1 of a beat across the note, measured from curveOrigin (no length guard). */
    double tAtBeat (double beat) const noexcept;

    //==============================================================================
    // Evaluation

    /** Pitch-curve offset in semitones at a beat: 0 when length < 1e-4; inside a pitch LFO with its
        own rendered points those points, else the pitch points.
    */
    double pitchOffsetAt (double beat) const;

    /** The same for a position t (clamped to 0..1). */
    double pitchOffsetAtT (double t) const;

    /** Pressure 0..1 at a beat: a pressure lane LFO holding t, else the points, else 1.0; then the
        layers of lane 0 when withLayers is set.
    */
    double pressureAt (double beat, bool withLayers = true) const;

    /** Slide 0..1 at a beat (default 0.5). */
    double slideAt (double beat, bool withLayers = true) const;

    /** Pan 0..1 at a beat (default 0.5). */
    double panAt (double beat, bool withLayers = true) const;

    /** The value of lane 0..2 at a position t, as pressureAt, slideAt and panAt compute it. */
    double laneValueAtT (int lane, double t, bool withLayers = true) const;

    /** Passes a lane value through the note's layers on that lane in order: add c + v, replace c,
        scale (c + 1) x v, clamped to 0..1 after each. Layers without points are skipped.
    */
    double applyExprLayers (int lane, double t, double value) const;

    /** True when the note has a layer on that lane. */
    bool hasExprLayer (int lane) const noexcept;

    /** The points of an expression lane (ExprLane): slide, pan, else pressure (velocity reads pressure). */
    const SharedCurvePoints& lanePoints (int lane) const noexcept;
    SharedCurvePoints& lanePoints (int lane) noexcept;

    /** The hand-edited flag of an expression lane (ExprLane): slide, pan, else pressure. */
    bool isLaneEdited (int lane) const noexcept;
    void setLaneEdited (int lane, bool edited) noexcept;

    /** The velocity at t, 1..127: from the first velocity layer with points, else velocity x factor. */
    int velocityAt (double t, double factor = 1.0) const;

    /** Sets velocity (and the layer's velocity) from the first velocity layer with points, at t 0. */
    void refreshVelocityLayer();

    //==============================================================================
    // Writing layers and lane LFOs into the note

    /** Writes every layer on target (every layer when target < 0) into the note and removes it: a lane
        layer with at least 2 rendered points becomes the lane curve (lane LFOs baked first, the lane's
        edited flag set), a velocity layer on a chopped note becomes the chop's velocity points. Layers
        that write nothing are removed all the same. True when any layer was removed.
    */
    bool rebuildExprLayerCurves (int target);

    /** Turns a velocity layer into velocities: without a chop (or with fewer than two slice positions)
        the note's velocity becomes layer.velocityValue(); with one, each slice's velocity becomes a chop
        velocity point relative to the loudest slice, which becomes the note's velocity.
    */
    void applyVelocityLayer (const ExprLayer& layer);

    /** Writes the rendered points of each lane LFO on lane 0..2 (those with at least 2) into the lane
        curve over its span, then removes every lane LFO of that lane and sets the lane's edited flag.
        Nothing when no LFO of the lane has 2 rendered points.
    */
    void bakeLaneLfos (int lane);

    /** The curve pitch under a base-note rule: 0 for rule 3 or no points; rule 0 the value at t 0,
        1 at t 1, else the middle of the range of 65 samples; rounded half away from zero.
    */
    int getCurvePitch (int rule) const;

    /** Moves the note by n semitones and the curve by -n so that it sounds the same. False when n is 0
        or the new pitch would leave 0..127.
    */
    bool transposeBy (int n);

    //==============================================================================
    // Anchors and times

    /** Re-finds each pitch LFO's anchor points by t (within 0.001) and the chop's anchors; both of an
        LFO become -1 unless 0 <= ai0 < ai1.
    */
    void reanchorPitchLfos();

    /** Re-finds the anchors of the LFOs on curve 0 pitch, 1 pressure, 2 slide, 3 pan. */
    void reanchorLfos (int curve);

    /** Lays every anchored pitch LFO on the points again: t0, t1, p0, p1 from its anchors, then its
        rendered points.
    */
    void refitPitchLfos();

    /** Re-anchors every anchored lane LFO on its lane and renders it again. */
    void refitExprLfos();

    /** Fixes anchors after pitch point index was removed: pitch LFOs anchored on it are dropped,
        higher anchors move down by one; the chop loses an anchor on it, and both when its range no
        longer runs forwards.
    */
    void removePointAnchors (int index);

    /** Keeps an auto point at t 1 in step with the last real point (drops stale trailing auto points). */
    void refreshAutoTail();

    /** Re-times every curve: t' = clamp ((t - offset) x scale), handle x times scale; anchored spans
        follow their anchors. No change at offset 0 and scale 1 (within 1e-12).
    */
    void remapCurveTimes (double offset, double scale);

    /** Appends to target the source's pressure, slide and pan layers (those with more than one rendered
        point) and its lane LFOs that overlap [a, b], cut to that span and rescaled to 0..1 of it.
        Nothing when b - a < 1e-9.
    */
    static void copyExpressionForRange (const NoteData& source, double a, double b, NoteData& target);

    //==============================================================================
    // Clean-up of captured curves

    /** Reduces the curves of a freshly captured note (rawCapture set; the flag is cleared): mode 0
        Musical, 1 Geometric, 2 off. highSample is set for takes captured at the high sample rate,
        gridStep is the spacing of on-beat landmarks (0 none), the strengths run 0..1, and keepLfoSpans
        leaves the points inside pitch LFO spans as they are. The lanes are reduced with the lane strength.
    */
    void simplifyPitchCurve (bool highSample, int mode, double gridStep, double pitchStrength, double laneStrength,
                             bool keepLfoSpans);

    /** Empties a pitch curve that is flat at 0 (every |value| <= 0.02, no handles) on a note without
        pitch LFOs. True when it emptied the curve.
    */
    bool clearFlatPitchCurve();

    //==============================================================================
    // Ratio text

    /** Sets the ratio text, cut to at most 47 bytes on a character boundary. */
    void setRatioExpr (const juce::String& text);

    /** The ratio text. */
    juce::String getRatioExpr() const;

    /** "jiv": when > 0 it replaces num/den. */
    double getRatioValue() const noexcept { return ratioExpr.number(); }
    void setRatioValue (double value) { ratioExpr.setNumber (value); }

    /** Sets the ratio link: numerator, denominator (both at least 1), value and text. */
    void setRatio (int num, int den, double value, const juce::String& text);

    //==============================================================================
    // Look copies

    /** Copies the look and routing: ghost, solo, channel, vc, custom colours with stops, design
        default, point colour, line width, expression colour and gradient with stops, expression CC
        lane and the width fields. Opacity is not copied.
    */
    void copyLookFrom (const NoteData& other);

    /** Copies ghost, solo, channel, custom colours with stops, design default, line width, opacity
        and the expression colour, gradient and CC lane fields.
    */
    void copyLook (const NoteData& other);

    //==============================================================================
    /** Replaces every non-finite number and brings every field into its range: pitch 0..127,
        micro +-0.5, start >= 0, length >= 1/64, velocity 1..127, release 0..127, channel 0..15,
        curve values and handles finite. Returns true when something changed.
    */
    bool sanitise();

    bool operator== (const NoteData& o) const;
    bool operator!= (const NoteData& o) const { return ! (*this == o); }
};

// The copy of a note is the compiler's, member by member, and operator== names every member: a member added to
// the note must be added to operator== (and to the copies of the look where it belongs), which this size check is
// here to remind of
static_assert (sizeof (NoteData) == 232, "NoteData's members changed: compare the new ones in operator==");

/** The smallest note length the setters allow, in beats. */
static constexpr double minimumNoteLength = 1.0 / 64.0;

} // namespace velmora::model
