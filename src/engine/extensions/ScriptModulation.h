#pragma once

#include "model/notes/types/CurvePoint.h"
#include "model/notes/types/NoteData.h"

#include <juce_core/juce_core.h>

#include "engine/EngineNamespace.h"

namespace velmora::model
{
class NoteSequence;
} // namespace velmora::model

namespace velmora::engine
{

/** A note's pitch LFOs, lane LFOs and chop as a script's result gives them ("lfos", "laneLfos", "chop"): read and
    checked whole, then anchored on the note's curves in its store. Message thread only; every change goes through
    the store's own locked operations.
*/
namespace extensions
{
/** A script's LFO after its checks. Depths of lane LFOs are on the pitch scale (the script's 0..1 times 12). */
struct LfoSpec
{
    double t0 = 0.0, t1 = 1.0;
    double cycles = 2.0, depth = 1.0;
    bool tied = true, perp = false;
    int speedAnchor = 0;
    CurvePointList shape, depthEnv, speedEnv;
};

/** A script's chop after its checks, with the slice boundaries its speed envelope gives. */
struct ChopSpec
{
    int slices = 4;
    double gap = 0.1;
    bool followCurve = true, exprWhole = true;
    double t0 = 0.0, t1 = 1.0;
    CurvePointList speedEnv, velocityEnv, gapEnv;
    std::vector<double> slicePositions;
};

/** The work one result may spend on LFOs: cycles x shape points, added over every note. */
constexpr double scriptModulationBudget = 2000000.0;

/** True when the entry has "lfos", "laneLfos" or "chop". */
bool hasModulationKeys (const juce::var& entry);

/** A deep copy of the entry without those of the three keys whose values equal the note's own script form. */
juce::var stripUnchangedModulation (const juce::var& entry, const NoteData& note);

/** Equality of script values, numbers within a relative 1e-9, object members in any order. */
bool scriptValuesEqual (const juce::var& a, const juce::var& b);

bool readScriptSpan (const juce::var& object, double& t0, double& t1, juce::String& error, const juce::String& label);
bool readScriptLfo (const juce::var& value, bool lane, LfoSpec& spec, juce::String& error);
bool readScriptChop (const juce::var& value, ChopSpec& spec, juce::String& error);

/** count + 1 slice boundaries 0..1, closer together where the speed envelope is high; empty for no speed. */
std::vector<double> chopSpeedPositions (int count, const CurvePointList& speedEnv);

/** The index of the note's pitch point at t (within 0.001, made when missing and made ordinary when automatic);
    -1 when the note is missing.
*/
int ensurePitchPointAt (NoteSequence& store, int noteId, double t);
/** The same for lane 0 pressure, 1 slide or else pan. */
int ensureLanePointAt (NoteSequence& store, int noteId, int lane, double t);

bool applyNoteLfo (NoteSequence& store, int noteId, const LfoSpec& spec, juce::String& error);
bool applyNoteExprLfo (NoteSequence& store, int noteId, int lane, const LfoSpec& spec, juce::String& error);
bool applyNoteChop (NoteSequence& store, int noteId, const ChopSpec& spec, juce::String& error);

/** Reads and checks the entry's three keys, charges the budget, then replaces the note's LFOs and chop with them.
    Empty on success, else why the note was refused (it keeps what it had when the reading fails).
*/
juce::String applyScriptModulation (NoteSequence& store, int noteId, const juce::var& entry, double& budget);
} // namespace extensions

} // namespace velmora::engine
