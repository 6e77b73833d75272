/*
 * Turns the modulation part of a script's result entry into LFOs and a chop on one note.
 * applyScriptModulation works in two stages: the readers first turn all the script values into
 * checked specs, and only then do the apply functions touch the store. Each apply function makes
 * sure the note's curve has a point at both ends of the span, builds the LFO or chop on those
 * point indices and writes the whole note back. Notes are fetched by id again after each step that
 * may insert points, because indices and copies taken earlier can be out of date. The comparison
 * helpers let a caller drop keys that only repeat what the note already has.
 */
#include "engine/extensions/ScriptModulation.h"

#include "engine/extensions/ScriptNotes.h"
#include "engine/extensions/ScriptShapes.h"
#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/LfoRender.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace extensions
{
namespace
{
constexpr int maxLfosPerNote = 32;
constexpr double maxLfoDensity = 100000.0;
// How far, in note time 0..1, a wanted anchor may lie from an existing point and still use it.
// readScriptSpan demands a span over 0.01 long, ten times this, so one point can't serve as both
// ends.
constexpr double anchorTolerance = 0.001;
constexpr int speedBins = 256;

// An envelope with value 1 at both ends, the default wherever a script leaves out a depth, speed,
// velocity or gap envelope.
CurvePointList flatShape() { return { CurvePoint (0.0, 1.0), CurvePoint (1.0, 1.0) }; }

// The fallback covers a missing key only: a key that is present but null converts to false.
bool truthOr (const juce::var& object, const char* key, bool fallback)
{
    return scriptHasKey (object, key) ? (bool) object[key] : fallback;
}

bool isNumber (const juce::var& value) { return value.isInt() || value.isInt64() || value.isDouble(); }

// Gives the first point within the tolerance, which need not be the closest one, or -1 when none
// is that near.
int findPointNear (const CurvePointList& points, double t)
{
    for (size_t i = 0; i < points.size(); ++i)
        if (std::abs (points[i].t - t) <= anchorTolerance)
            return (int) i;

    return -1;
}

// Both comparisons are strict, so spans that only touch don't overlap: 0..0.5 and 0.5..1 can stand
// side by side on one note.
bool spansOverlap (double a0, double a1, double b0, double b1) { return a0 < b1 && b0 < a1; }
} // namespace

bool hasModulationKeys (const juce::var& entry)
{
    return scriptHasKey (entry, "lfos") || scriptHasKey (entry, "laneLfos") || scriptHasKey (entry, "chop");
}

// A key removed here is one applyScriptModulation then leaves alone, so an unchanged LFO list is
// not taken off and rendered again. An entry that isn't an object comes back as it is.
juce::var stripUnchangedModulation (const juce::var& entry, const NoteData& note)
{
    auto* source = entry.getDynamicObject();

    if (source == nullptr)
        return entry;

    // The keys are removed from this clone, since the entry shares its object with whoever else
    // holds the var.
    const juce::var copy (source->clone().get());
    const auto own = noteToScript (note, false);

    // Where the note's own form lacks a key, the lookup gives a void value, and a null in the
    // entry equals that. Such a null is dropped too, as there is nothing to remove.
    for (const auto* key : { "lfos", "laneLfos", "chop" })
        if (scriptHasKey (copy, key) && scriptValuesEqual (copy[key], own.getProperty (key, {})))
            copy.getDynamicObject()->removeProperty (key);

    return copy;
}

bool scriptValuesEqual (const juce::var& a, const juce::var& b)
{
    // Null and undefined count as the same value, and match nothing else when they are on the left
    // side.
    if (a.isVoid() || a.isUndefined())
        return b.isVoid() || b.isUndefined();

    if (const auto* list = a.getArray())
    {
        const auto* other = b.getArray();

        if (other == nullptr || other->size() != list->size())
            return false;

        for (int i = 0; i < list->size(); ++i)
            if (! scriptValuesEqual (list->getReference (i), other->getReference (i)))
                return false;

        return true;
    }

    if (auto* object = a.getDynamicObject())
    {
        auto* other = b.getDynamicObject();

        if (other == nullptr || other->getProperties().size() != object->getProperties().size())
            return false;

        // With equal member counts, finding each of a's names in b is enough to prove that b has
        // no others.
        for (const auto& property : object->getProperties())
            if (! scriptHasKey (b, property.name)
                || ! scriptValuesEqual (property.value, other->getProperty (property.name)))
                return false;

        return true;
    }

    if (a.isBool())
        return b.isBool() && (bool) a == (bool) b;

    if (a.isString())
        return b.isString() && a.toString() == b.toString();

    // Keeps a number apart from a bool or a text, so 1 differs from true and 0 from "0".
    if (b.isString() || b.isBool())
        return false;

    const auto x = (double) a;
    const auto y = isNumber (b) ? (double) b : 0.0;
    // The tolerance grows with a but never falls below 1e-9: for 480 it is 4.8e-7, for 0.25 it is
    // 1e-9. An integer 1 and a double 1.0 are therefore equal.
    return std::abs (x - y) <= juce::jmax (std::abs (x), 1.0) * 1.0e-9;
}

// Writes t0 and t1 only on success; on failure the caller's values stay and error starts with the
// label.
bool readScriptSpan (const juce::var& object, double& t0, double& t1, juce::String& error, const juce::String& label)
{
    const auto start = scriptNumber (object, "t0", 0.0);
    const auto end = scriptNumber (object, "t1", 1.0);

    // The limits give way by 1e-9 so that rounding in a script's arithmetic is not refused. The
    // clamp below then brings such values back to exactly 0 or 1.
    if (! std::isfinite (start) || ! std::isfinite (end) || start < -1.0e-9 || end > 1.000000001
        || ! (end > start + 0.01))
    {
        error = label + ": t0 / t1 must be 0..1 across the note, t1 after t0";
        return false;
    }

    t0 = juce::jlimit (0.0, 1.0, start);
    t1 = juce::jlimit (0.0, 1.0, end);
    return true;
}

// Stops at the first failing check and leaves its message in error. The spec may be partly filled
// by then, so it is to be used only when this returns true.
bool readScriptLfo (const juce::var& value, bool lane, LfoSpec& spec, juce::String& error)
{
    const juce::String label (lane ? "a lane LFO" : "an LFO");

    if (! value.isObject())
    {
        error = label + " must be an object";
        return false;
    }

    if (! readScriptSpan (value, spec.t0, spec.t1, error, label))
        return false;

    const auto cycles = scriptNumber (value, "cycles", 2.0);

    if (! std::isfinite (cycles) || cycles < 0.05 || cycles > 2000.0)
    {
        error = label + ": cycles must be 0.05..2000";
        return false;
    }

    const auto depth = scriptNumber (value, "depth", lane ? 0.25 : 1.0);

    if (! std::isfinite (depth) || depth <= 0.0 || depth > (lane ? 1.0 : 48.0))
    {
        error = label + (lane ? ": depth is 0..1 of the lane" : ": depth is in semitones, 0..48");
        return false;
    }

    spec.cycles = cycles;
    // Lane depths go from the script's 0..1 to the pitch scale: the default 0.25 is stored as 3.0.
    // Pitch depths are already in semitones and stay as they are.
    spec.depth = lane ? depth * 12.0 : depth;
    spec.tied = truthOr (value, "tied", true);
    spec.perp = false;

    const auto anchor = value.getProperty ("speedAnchor", {}).toString();
    // A missing or unknown word gives 0, the same as naming neither "end" nor "both".
    spec.speedAnchor = anchor == "end" ? 1 : (anchor == "both" ? 2 : 0);

    // The three shape reads share this one text, which is looked at once after the last of them.
    juce::String shapeError;
    spec.shape =
        readScriptShape (value.getProperty ("shape", {}), makeDefaultSineShape(), shapeError, label + "'s shape");
    spec.depthEnv =
        readScriptShape (value.getProperty ("depthEnv", {}), flatShape(), shapeError, label + "'s depthEnv");
    spec.speedEnv =
        readScriptShape (value.getProperty ("speedEnv", {}), flatShape(), shapeError, label + "'s speedEnv");

    if (shapeError.isNotEmpty())
    {
        error = shapeError;
        return false;
    }

    // Bounds the cost of a single LFO before anything is rendered. A shape of 50 points at 2000
    // cycles comes to exactly 100,000 and passes; 51 points are refused.
    if ((double) spec.shape.size() * spec.cycles > maxLfoDensity)
    {
        error = label + " is too dense (cycles x shape points over 100,000)";
        return false;
    }

    return true;
}

bool readScriptChop (const juce::var& value, ChopSpec& spec, juce::String& error)
{
    if (! value.isObject())
    {
        error = "chop must be an object, or null to remove it";
        return false;
    }

    const auto slices = scriptNumber (value, "slices", 4.0);

    if (! std::isfinite (slices) || slices < 2.0 || slices > 256.0)
    {
        error = "chop: slices must be 2..256";
        return false;
    }

    const auto gap = scriptNumber (value, "gap", 0.1);

    if (! std::isfinite (gap) || gap < 0.0 || gap > 1.0)
    {
        error = "chop: gap is 0..1 of each slice";
        return false;
    }

    // Rounding comes after the range check and can't leave 2..256, because both limits are whole
    // numbers; 2.5 becomes 3 slices.
    spec.slices = (int) std::round (slices);
    spec.gap = gap;
    spec.followCurve = truthOr (value, "followCurve", true);
    spec.exprWhole = truthOr (value, "exprWhole", true);

    if (! readScriptSpan (value, spec.t0, spec.t1, error, "chop"))
        return false;

    juce::String shapeError;
    spec.speedEnv = readScriptShape (value.getProperty ("speedEnv", {}), flatShape(), shapeError, "chop's speedEnv");
    spec.velocityEnv =
        readScriptShape (value.getProperty ("velocityEnv", {}), flatShape(), shapeError, "chop's velocityEnv");
    spec.gapEnv = readScriptShape (value.getProperty ("gapEnv", {}), flatShape(), shapeError, "chop's gapEnv");

    if (shapeError.isNotEmpty())
    {
        error = shapeError;
        return false;
    }

    // Needs the rounded slice count and the speedEnv read above. applyNoteChop only copies the
    // result, so the boundaries are worked out once, while the entry can still be refused without
    // a change to the note.
    spec.slicePositions = chopSpeedPositions (spec.slices, spec.speedEnv);

    if (spec.slicePositions.empty())
    {
        error = "chop: the speedEnv leaves no slices";
        return false;
    }

    return true;
}

// Adds up speed over 256 equal bins and places the boundaries at equal shares of that sum. With
// speed 2 over the first half and 1 over the second, the sum is 1.5; three slices then aim at 0.5,
// 1.0 and 1.5, which gives boundaries at about 0, 0.25, 0.5 and 1.
std::vector<double> chopSpeedPositions (int count, const CurvePointList& speedEnv)
{
    std::vector<double> c ((size_t) speedBins + 1, 0.0);

    for (int i = 0; i < speedBins; ++i)
    {
        // The speed is sampled at the middle of the bin. The lower limit of 0.05 makes the running
        // sum rise in each bin, so a target always falls at one definite place.
        const auto speed =
            speedEnv.empty() ? 1.0 : juce::jlimit (0.05, 4.0, evaluatePointCurve (speedEnv, (i + 0.5) / speedBins));
        c[(size_t) i + 1] = c[(size_t) i] + speed / speedBins;
    }

    const auto total = c[(size_t) speedBins];

    if (total < 0.001 || count < 1)
        return {};

    std::vector<double> positions;
    positions.reserve ((size_t) count + 1);

    for (int k = 0; k <= count; ++k)
    {
        const auto target = total * k / count;
        // Stands when no bin reaches the target, which rounding could cause for the last boundary;
        // that boundary then still ends at 1.
        double position = 1.0;

        for (int j = 0; j < speedBins; ++j)
        {
            if (c[(size_t) j + 1] >= target)
            {
                // Goes in a straight line between the bin's two sums. With a flat speed of 1 and
                // four slices, target 0.25 is first reached in bin 63, whose end sum is 64/256, so
                // the position is about 64/256 = 0.25.
                position = (j + (target - c[(size_t) j]) / (c[(size_t) j + 1] - c[(size_t) j] + 1.0e-12)) / speedBins;
                break;
            }
        }

        positions.push_back (position);
    }

    return positions;
}

int ensurePitchPointAt (NoteSequence& store, int noteId, double t)
{
    auto note = NoteEdits::findNote (store, noteId);

    if (! note.has_value())
        return -1;

    if (const int near = findPointNear (note->pitchPoints, t); near >= 0)
    {
        // An automatic point that becomes an anchor is made ordinary and the note is written back;
        // an ordinary one is returned without a write.
        if (note->pitchPoints[(size_t) near].isAuto())
        {
            note->pitchPoints[(size_t) near].setAuto (false);
            store.replaceNoteById (noteId, *note);
        }

        return near;
    }

    // The new point takes the curve's present value at t, so it lies on the curve instead of
    // pulling it elsewhere.
    return NoteEdits::insertPitchPoint (store, noteId, t, evalPitchCurve (note->pitchPoints, t));
}

int ensureLanePointAt (NoteSequence& store, int noteId, int lane, double t)
{
    auto note = NoteEdits::findNote (store, noteId);

    if (! note.has_value())
        return -1;

    // Any lane number other than 0 or 1 means lane 2, and applyNoteExprLfo maps its lane the same
    // way.
    const int laneIndex = lane == 0 ? 0 : (lane == 1 ? 1 : 2);
    auto& points = note->lanePoints (laneIndex);

    if (const int near = findPointNear (points, t); near >= 0)
        return near;

    CurvePoint point (t, evalLaneCurve (points, t));
    auto at = points.begin();

    // Finds the first point not before t, which keeps the list in time order after the insert.
    while (at != points.end() && at->t < t)
        ++at;

    const int index = (int) (at - points.begin());
    points.insert (at, point);

    // The lane LFOs anchored at or after the new point keep their points
    for (auto& lfo : note->exprLfos)
    {
        if (lfo.type != laneIndex)
            continue;

        // Example: a point put in at index 1 moves anchors 1 and 2 to 2 and 3, while an anchor at
        // 0 stays. Without this the existing LFOs of the lane would hang on the wrong points.
        if (lfo.ai0 >= index)
            ++lfo.ai0;

        if (lfo.ai1 >= index)
            ++lfo.ai1;
    }

    store.replaceNoteById (noteId, *note);
    // The index is looked up in the note as the store now holds it, so it fits the stored list and
    // not just this local copy.
    const auto live = NoteEdits::findNote (store, noteId);
    return live.has_value() ? findPointNear (live->lanePoints (laneIndex), t) : -1;
}

namespace
{
/** Copies the shape of an LFO request into a note LFO or lane LFO, with its anchors on the curve's points i0 and
    i1 (first, last) and their values from value0 and value1.
*/
template <typename Lfo>
void takeLfoSpec (Lfo& lfo, const LfoSpec& spec, double t0, double t1, int i0, int i1)
{
    // The span comes from the points the anchors landed on, not from the spec, so LFO and curve
    // agree exactly. A wanted t0 of 0.4995 with a point at 0.5 gives an LFO that starts at 0.5.
    lfo.t0 = t0;
    lfo.t1 = t1;
    lfo.ai0 = i0;
    lfo.ai1 = i1;
    lfo.cycles = spec.cycles;
    lfo.depth = spec.depth;
    lfo.tied = spec.tied;
    lfo.perp = spec.perp;
    lfo.shape = spec.shape;
    lfo.depthEnv = spec.depthEnv;
    lfo.speedEnv = spec.speedEnv;
}

/** Gives the note's pitch curve its start point and points at t0 and t1; the note after that when both resolve
    in order (their indices in i0 and i1), else nothing.
*/
std::optional<NoteData> anchorOnPitchCurve (NoteSequence& store, int noteId, double t0, double t1, int& i0, int& i1)
{
    // The start point has to come before the two lookups, since a point added at the front later
    // would shift their indices. t0 is handled before t1 for the same reason: a point at the later
    // t1 goes in behind i0.
    NoteEdits::addPitchStartPoint (store, noteId);
    i0 = ensurePitchPointAt (store, noteId, t0);
    i1 = ensurePitchPointAt (store, noteId, t1);
    auto note = NoteEdits::findNote (store, noteId);

    if (! note.has_value() || i0 < 0 || i1 < 0 || i1 >= (int) note->pitchPoints.size() || i0 >= i1)
        return std::nullopt;

    return note;
}
} // namespace

bool applyNoteLfo (NoteSequence& store, int noteId, const LfoSpec& spec, juce::String& error)
{
    int i0 = -1, i1 = -1;
    auto note = anchorOnPitchCurve (store, noteId, spec.t0, spec.t1, i0, i1);

    if (! note.has_value())
    {
        error = "lfo anchors did not resolve on note " + juce::String (noteId);
        return false;
    }

    NoteLfo lfo;
    takeLfoSpec (lfo, spec, note->pitchPoints[(size_t) i0].t, note->pitchPoints[(size_t) i1].t, i0, i1);
    lfo.p0 = note->pitchPoints[(size_t) i0].value;
    lfo.p1 = note->pitchPoints[(size_t) i1].value;
    lfo.speedAnchor = spec.speedAnchor;

    const auto& curve = note->pitchPoints;
    // Rendered from the curve of the note fetched after anchoring, which already holds both anchor
    // points.
    lfo.renderedPoints = renderLfoPoints (lfo, [&curve] (double t) { return evalPitchCurve (curve, t); });

    if (lfo.renderedPoints.empty())
    {
        error = "the LFO produced no points (cycles too low, depth zero, or an empty shape)";
        return false;
    }

    auto& lfos = note->lfos;
    // A new LFO replaces those it overlaps. This also holds within one script list, where a later
    // element takes the place of an earlier one it overlaps.
    lfos.erase (std::remove_if (lfos.begin(), lfos.end(),
                                [&lfo] (const NoteLfo& old) { return spansOverlap (lfo.t0, lfo.t1, old.t0, old.t1); }),
                lfos.end());
    lfos.push_back (std::move (lfo));
    store.replaceNoteById (noteId, *note);
    return true;
}

bool applyNoteExprLfo (NoteSequence& store, int noteId, int lane, const LfoSpec& spec, juce::String& error)
{
    const int laneIndex = lane == 0 ? 0 : (lane == 1 ? 1 : 2);
    // The earlier anchor goes first, so that inserting the later one can't move i0.
    const int i0 = ensureLanePointAt (store, noteId, laneIndex, spec.t0);
    const int i1 = ensureLanePointAt (store, noteId, laneIndex, spec.t1);
    auto note = NoteEdits::findNote (store, noteId);

    if (! note.has_value() || i0 < 0 || i1 < 0 || i1 >= (int) note->lanePoints (laneIndex).size() || i0 >= i1)
    {
        error = "expression lfo anchors did not resolve on note " + juce::String (noteId);
        return false;
    }

    const auto points = note->lanePoints (laneIndex);
    ExprLfo lfo;
    lfo.type = laneIndex;
    takeLfoSpec (lfo, spec, points[(size_t) i0].t, points[(size_t) i1].t, i0, i1);
    lfo.v0 = points[(size_t) i0].value;
    lfo.v1 = points[(size_t) i1].value;
    lfo.renderedPoints = renderExprLfoPoints (lfo, points);

    if (lfo.renderedPoints.empty())
    {
        error = "the expression LFO produced no points";
        return false;
    }

    auto& lfos = note->exprLfos;
    // Only LFOs of the same lane give way, so a pressure LFO and a slide LFO may cover the same
    // span.
    lfos.erase (std::remove_if (lfos.begin(), lfos.end(),
                                [&lfo] (const ExprLfo& old)
                                { return old.type == lfo.type && spansOverlap (lfo.t0, lfo.t1, old.t0, old.t1); }),
                lfos.end());
    lfos.push_back (std::move (lfo));
    store.replaceNoteById (noteId, *note);
    return true;
}

bool applyNoteChop (NoteSequence& store, int noteId, const ChopSpec& spec, juce::String& error)
{
    int i0 = -1, i1 = -1;
    auto note = anchorOnPitchCurve (store, noteId, spec.t0, spec.t1, i0, i1);

    if (! note.has_value())
    {
        error = "chop anchors did not resolve on note " + juce::String (noteId);
        return false;
    }

    // The chop is built new and replaces the note's old one whole; no setting of the old chop
    // carries over.
    NoteChop chop;
    chop.mode = 0;
    chop.slices = spec.slices;
    chop.gap = spec.gap;
    chop.followCurve = spec.followCurve;
    chop.exprWhole = spec.exprWhole;
    chop.speedEnv = spec.speedEnv;
    chop.velocityEnv = spec.velocityEnv;
    chop.gapEnv = spec.gapEnv;
    chop.slicePositions = spec.slicePositions;
    chop.rangeStart = note->pitchPoints[(size_t) i0].t;
    chop.rangeEnd = note->pitchPoints[(size_t) i1].t;
    chop.ra0 = i0;
    chop.ra1 = i1;
    chop.rhythmLength = 4.0;
    chop.rhythmRate = 1.0;
    note->chop = std::move (chop);
    note->hasChop = true;
    store.replaceNoteById (noteId, *note);
    return true;
}

// A key that is missing leaves that part of the note as it is. The budget is the caller's running
// total, lowered by each note that passes its checks.
juce::String applyScriptModulation (NoteSequence& store, int noteId, const juce::var& entry, double& budget)
{
    const bool hasLfos = scriptHasKey (entry, "lfos");
    const bool hasLaneLfos = scriptHasKey (entry, "laneLfos");
    const bool hasChop = scriptHasKey (entry, "chop");
    const auto chopValue = entry.getProperty ("chop", {});
    // Both null and false take the chop off. Any other value that isn't an object, such as true,
    // goes on to readScriptChop and is refused there.
    const bool removeChop = hasChop && (chopValue.isVoid() || (chopValue.isBool() && ! (bool) chopValue));
    juce::String error;

    std::vector<LfoSpec> pitchLfos;
    std::vector<std::pair<int, LfoSpec>> laneLfos;
    ChopSpec chop;

    // A key that is present without a list, such as null, leaves pitchLfos empty, and so the
    // note's LFOs are cleared further down, just as with an empty list.
    if (const auto* list = hasLfos ? entry["lfos"].getArray() : nullptr)
    {
        for (const auto& element : *list)
        {
            if ((int) pitchLfos.size() >= maxLfosPerNote)
                return "more than 32 LFOs on one note";

            LfoSpec spec;

            if (! readScriptLfo (element, false, spec, error))
                return error;

            pitchLfos.push_back (std::move (spec));
        }
    }

    if (const auto* list = hasLaneLfos ? entry["laneLfos"].getArray() : nullptr)
    {
        for (const auto& element : *list)
        {
            if ((int) laneLfos.size() >= maxLfosPerNote)
                return "more than 32 lane LFOs on one note";

            // An element without "lane" means pressure; an element that isn't an object also
            // passes here and gets its message from readScriptLfo.
            const auto lane = element.isObject() && scriptHasKey (element, "lane") ? element["lane"].toString()
                                                                                   : juce::String ("pressure");

            if (lane != "pressure" && lane != "slide" && lane != "pan")
                return "a lane LFO's lane is pressure, slide or pan";

            LfoSpec spec;

            if (! readScriptLfo (element, true, spec, error))
                return error;

            laneLfos.emplace_back (lane == "pressure" ? 0 : (lane == "slide" ? 1 : 2), std::move (spec));
        }
    }

    if (hasChop && ! removeChop)
    {
        // Refused before any change, since readScriptChop and applyNoteChop handle evenly counted
        // slices and have no rhythm settings to take over.
        if (chopValue.getProperty ("mode", {}).toString() == "rhythm")
            return "a Rhythm chop (made in the Chop dialog) can't be written - leave chop out to keep it";

        if (! readScriptChop (chopValue, chop, error))
            return error;
    }

    double work = 0.0;

    for (const auto& spec : pitchLfos)
        work += (double) spec.shape.size() * spec.cycles;

    for (const auto& [lane, spec] : laneLfos)
        work += (double) spec.shape.size() * spec.cycles;

    // The whole note is weighed before any of it is charged, so a refused note uses up nothing and
    // a smaller one after it can still fit. An LFO of 50 points at 2000 cycles costs 100,000, so
    // twenty of them fill a fresh budget.
    if (work > budget)
        return "too much LFO work in one result (cycles x shape points over 2,000,000 in all) - skipped";

    budget -= work;

    // The store's own removal takes the end offsets of tied LFOs that follow their wave off the curve first.
    if (hasLfos)
    {
        NoteEdits::setPitchLfos (store, noteId, {});

        for (const auto& spec : pitchLfos)
            if (! applyNoteLfo (store, noteId, spec, error))
                return error;
    }

    if (hasLaneLfos)
    {
        // The old lane LFOs go first, so the new ones are not mixed with those the script left out
        // of its list.
        NoteEdits::setExprLfos (store, noteId, {});

        for (const auto& [lane, spec] : laneLfos)
            if (! applyNoteExprLfo (store, noteId, lane, spec, error))
                return error;
    }

    if (removeChop)
    {
        if (auto note = NoteEdits::findNote (store, noteId))
        {
            note->hasChop = false;
            note->chop = NoteChop();
            store.replaceNoteById (noteId, *note);
        }
    }
    else if (hasChop && ! applyNoteChop (store, noteId, chop, error))
    {
        // The text was set by applyNoteChop; the chop comes last, after the LFOs have put their
        // points on the pitch curve.
        return error;
    }

    return {};
}
} // namespace extensions

} // namespace velmora::engine
