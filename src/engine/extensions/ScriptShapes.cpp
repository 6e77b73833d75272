/*
 * Reads curve shapes out of script values and spreads an expression shape over a set of notes as
 * one layer per note. applyScriptExpression resolves the note ids against a copy of the store's
 * notes, gathers checked settings in a ShapeSpec, works out where every note sits in the phrase,
 * and hands the finished notes back in a single replace. Checks come before that replace, so a
 * returned error means the notes were not changed. An empty string means success, which includes
 * the case where no note matched.
 */
#include "engine/extensions/ScriptShapes.h"

#include "engine/extensions/ScriptNotes.h"
#include "model/notes/curves/ExprShapeSettings.h"
#include "model/notes/curves/LfoRender.h"
#include "model/notes/curves/ShapePresets.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/types/NoteOnsetGroups.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "engine/EngineNamespace.h"
#include "model/notes/curves/CurveEval.h"

namespace velmora::engine
{

namespace extensions
{
namespace
{
constexpr int maxShapePoints = 512;
constexpr int maxQuotedNameChars = 40;

// Handles are offsets from the point, not positions: an in-handle has a negative or zero x and an
// out-handle a positive or zero one.
CurvePoint point (double t, double v, double inX = 0.0, double inY = 0.0, double outX = 0.0, double outY = 0.0)
{
    CurvePoint p (t, v);
    p.setInX (inX);
    p.setInY (inY);
    p.setOutX (outX);
    p.setOutY (outY);
    return p;
}

// One hump that stays within 0..1: it starts at 0, passes 0.5 at a quarter, peaks at 1 halfway and
// returns. The lift changes sign at 0.75 because the curve is falling there.
CurvePointList unipolarSine()
{
    constexpr double handle = 0.087899, lift = 0.276142;
    return { point (0.0, 0.0, -handle, 0.0, handle, 0.0), point (0.25, 0.5, -handle, -lift, handle, lift),
             point (0.5, 1.0, -handle, 0.0, handle, 0.0), point (0.75, 0.5, -handle, lift, handle, -lift),
             point (1.0, 0.0, -handle, 0.0, handle, 0.0) };
}

/** The shape of a normalised name, or nothing. */
std::optional<CurvePointList> namedShape (const juce::String& name)
{
    // Compares exactly, so the caller has to lower-case the name and turn spaces and dashes into
    // underscores first.
    const auto is = [&name] (std::initializer_list<const char*> names)
    { return std::any_of (names.begin(), names.end(), [&name] (const char* n) { return name == n; }); };

    if (is ({ "sine", "sin" }))
        return makeDefaultSineShape();
    if (is ({ "triangle", "tri" }))
        return CurvePointList { point (0, 0), point (0.25, 1), point (0.75, -1), point (1, 0) };
    // Starts and ends at 0, with the drop from 1 to -1 squeezed between 0.48 and 0.52, so t still
    // increases from point to point.
    if (is ({ "saw", "sawtooth", "ramp" }))
        return CurvePointList { point (0, 0), point (0.48, 1), point (0.52, -1), point (1, 0) };
    if (is ({ "square" }))
        return makeSquareShapePoints();
    if (is ({ "pluck", "pluck_down" }))
        return CurvePointList { point (0, 0, 0, 0, 0.005, 0), point (0.02, -1, 0, 0, 0.25, 0.9),
                                point (1, 0, -0.3, 0) };
    if (is ({ "dome" }))
        return CurvePointList { point (0, 0, -0.25, 0, 0.25, 0), point (0.5, 1, -0.25, 0, 0.25, 0),
                                point (1, 0, -0.25, 0, 0.25, 0) };
    if (is ({ "pulse", "pulse25" }))
        return makePulse25ShapePoints();
    if (is ({ "sine_unipolar", "unipolar_sine" }))
        return unipolarSine();
    // Constant 1, not 0: as an envelope, "none" means full level throughout.
    if (is ({ "flat", "none", "constant" }))
        return CurvePointList { point (0, 1), point (1, 1) };
    if (is ({ "fade_in", "rise", "ramp_up" }))
        return CurvePointList { point (0, 0), point (1, 1) };
    if (is ({ "fade_out", "fall", "ramp_down" }))
        return CurvePointList { point (0, 1), point (1, 0) };
    if (is ({ "decay", "env_decay" }))
        return CurvePointList { point (0, 1, 0, 0, 0.12, -0.8), point (1, 0, -0.45, 0) };
    if (is ({ "swell", "env_swell" }))
        return makeSwellShapePoints();
    if (is ({ "tent", "env_triangle" }))
        return makeTriangleEnvelopePoints();
    if (is ({ "soft_fade_in", "env_fade_in" }))
        return makeFadeInShapePoints();

    return std::nullopt;
}

// scriptNumber gives NaN for a value of the wrong kind. Here that becomes a flat handle, whereas a
// bad t or v drops the whole point.
double handleNumber (const juce::var& object, const char* key)
{
    const auto value = scriptNumber (object, key, 0.0);
    return std::isfinite (value) ? value : 0.0;
}
} // namespace

// Separates missing from wrong: a missing key gives the fallback, while a string or null gives
// NaN. Callers have to test with isfinite, since NaN would slip through plain range comparisons.
double scriptNumber (const juce::var& object, const juce::Identifier& key, double fallback)
{
    if (! scriptHasKey (object, key))
        return fallback;

    const auto& value = object[key];

    if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
        return (double) value;

    return std::numeric_limits<double>::quiet_NaN();
}

// Sets error on failure and does not clear it on success, so one string can collect the outcome of
// several reads and be tested once afterwards. A void value means "not given" and yields the
// fallback without an error.
CurvePointList readScriptShape (const juce::var& value, const CurvePointList& fallback, juce::String& error,
                                const juce::String& label)
{
    if (value.isVoid() || value.isUndefined())
        return fallback;

    if (value.isString())
    {
        const auto text = value.toString();
        // "Fade-In " becomes "fade_in". Trimming comes before the replacement, otherwise outer
        // blanks would turn into underscores.
        const auto name = text.toLowerCase().trim().replaceCharacter ('-', '_').replaceCharacter (' ', '_');

        if (auto shape = namedShape (name))
            return *shape;

        error = label + ": no shape called \"" + text.substring (0, maxQuotedNameChars)
                + "\" (sine, triangle, saw, square, pluck, dome, pulse, flat, fade_in, fade_out, decay, swell, tent"
                  " - or points)";
        return fallback;
    }

    const auto* list = value.getArray();

    if (list == nullptr)
    {
        error = label + " must be a shape name or points";
        return fallback;
    }

    CurvePointList points;

    for (const auto& element : *list)
    {
        // Counts accepted points, so elements that were dropped do not use up the limit.
        if ((int) points.size() >= maxShapePoints)
            break;

        double t = 0.0, v = 0.0;
        CurvePoint p;

        if (const auto* pair = element.getArray())
        {
            if (pair->size() < 2)
                continue;

            // Converts directly, so numeric text is accepted in a [t, v] pair, while the object
            // form below refuses it. Values after the second are ignored.
            t = (double) pair->getReference (0);
            v = (double) pair->getReference (1);
        }
        else if (element.isObject())
        {
            // Presence decides, not usefulness: an unreadable "t" drops the point even when "x"
            // holds a number.
            t = scriptHasKey (element, "t") ? scriptNumber (element, "t", 0.0) : scriptNumber (element, "x", 0.0);
            v = scriptHasKey (element, "v") ? scriptNumber (element, "v", 0.0) : scriptNumber (element, "y", 0.0);
            p.setInX (juce::jlimit (-1.0, 0.0, handleNumber (element, "inX")));
            p.setInY (juce::jlimit (-8.0, 8.0, handleNumber (element, "inY")));
            p.setOutX (juce::jlimit (0.0, 1.0, handleNumber (element, "outX")));
            p.setOutY (juce::jlimit (-8.0, 8.0, handleNumber (element, "outY")));
        }
        else
        {
            continue;
        }

        // Must come before the clamps, because jlimit lets NaN through unchanged.
        if (! std::isfinite (t) || ! std::isfinite (v))
            continue;

        p.t = juce::jlimit (0.0, 1.0, t);
        p.value = juce::jlimit (-8.0, 8.0, v);
        points.push_back (p);
    }

    // Counts what survived, so three elements of which two are malformed fail just as an empty
    // list does.
    if (points.size() < 2)
    {
        error = label + " needs at least two points";
        return fallback;
    }

    sortByT (points);
    return points;
}
namespace
{
// The position is the stored target number and has to match the name order that layersToScript
// uses. Matching is case-sensitive.
int expressionTargetOf (const juce::String& text)
{
    const char* const names[] = { "pressure", "slide", "pan", "velocity" };

    for (int i = 0; i < 4; ++i)
        if (text == names[i])
            return i;

    return -1;
}

/** The stored base velocity of the note's layers on the target (the last that is 1 or more), else -1. */
int storedBaseVelocity (const NoteData& note, int target)
{
    int base = -1;

    for (const auto& layer : note.exprLayers)
        if (layer.target == target && layer.baseVelocity >= 1)
            base = layer.baseVelocity;

    return base;
}

// Layers on other targets keep their order.
void removeTargetLayers (NoteData& note, int target)
{
    note.exprLayers.erase (std::remove_if (note.exprLayers.begin(), note.exprLayers.end(),
                                           [target] (const ExprLayer& layer) { return layer.target == target; }),
                           note.exprLayers.end());
}

bool scriptTruth (const juce::var& entry, const char* key) { return scriptHasKey (entry, key) && (bool) entry[key]; }

// The fallback covers a missing key. A null gives empty text instead, which matches no word: for
// "target" that ends in an error, for "combine" in "replace".
juce::String scriptText (const juce::var& entry, const char* key, const char* fallback)
{
    return scriptHasKey (entry, key) ? entry[key].toString() : juce::String (fallback);
}
} // namespace

// Accepts a note id or the word "added" and ignores everything else, including booleans and
// non-finite numbers. It appends without removing duplicates; applyScriptExpression does that.
void collectExpressionNoteIds (const juce::var& value, const std::vector<int>& added, std::vector<int>& ids)
{
    if (value.isString())
    {
        if (value.toString() == "added")
            ids.insert (ids.end(), added.begin(), added.end());
    }
    else if (value.isInt() || value.isInt64() || value.isDouble())
    {
        const auto d = (double) value;

        if (std::isfinite (d))
            ids.push_back ((int) juce::jlimit (-2147483648.0, 2147483647.0, d));
    }
}

juce::String applyScriptExpression (NoteSequence& store, const juce::var& entry, std::vector<int>& changed,
                                    const std::vector<int>& added)
{
    if (! entry.isObject())
        return "each expression must be an object";

    std::vector<int> ids;
    const auto& notesValue = entry["notes"];

    if (const auto* list = notesValue.getArray())
        for (int i = 0; i < juce::jmin (list->size(), maxScriptExpressionNotes); ++i)
            collectExpressionNoteIds (list->getReference (i), added, ids);
    else
        collectExpressionNoteIds (notesValue, added, ids);

    // Limits again after the loop, because one "added" in the list can stand for many ids.
    if ((int) ids.size() > maxScriptExpressionNotes)
        ids.resize ((size_t) maxScriptExpressionNotes);

    const auto all = store.copyNotes();
    std::unordered_map<int, size_t> byId;
    byId.reserve (all.size());

    for (size_t i = 0; i < all.size(); ++i)
        byId.emplace (all[i].id, i);

    NoteSequence::NoteList chosen;
    std::unordered_set<int> seen;

    // Keeps the order of the request, drops unknown ids and takes a repeated id once.
    for (const int id : ids)
        if (const auto found = byId.find (id); found != byId.end() && seen.insert (id).second)
            chosen.push_back (all[found->second]);

    // Tested ahead of the settings, so an entry that matches no note succeeds silently even if its
    // target is wrong.
    if (chosen.empty())
        return {};

    const int target = expressionTargetOf (scriptText (entry, "target", "pressure"));

    if (target < 0)
        return "expression: target is pressure, slide, pan or velocity";

    const bool velocityTarget = target == toIndex (ExprLane::velocity);

    if (scriptTruth (entry, "remove"))
    {
        for (auto& note : chosen)
        {
            // The original velocity is kept in the layers, so it has to be restored before they
            // are erased. A layer with a base velocity of 100 puts the note back to 100; if
            // several have one, the last wins.
            if (velocityTarget)
                for (const auto& layer : note.exprLayers)
                    if (layer.target == target && layer.baseVelocity >= 1)
                        note.velocity = layer.baseVelocity;

            removeTargetLayers (note, target);
            changed.push_back (note.id);
        }

        store.replaceNotesById (chosen);
        return {};
    }

    ShapeSpec settings;
    settings.target = target;

    const auto combine = scriptText (entry, "combine", "replace");
    // The numbers follow the name order in layersToScript. An unknown word means "replace" here
    // and "phrase" for the spread below.
    settings.combine = combine == "scale" ? 0 : combine == "add" ? 1 : 2;

    const auto spread = scriptText (entry, "spread", "phrase");
    settings.spread = spread == "same" ? 0 : spread == "pitch" ? 2 : 1;

    // "same" is not available for velocity, where a note holds a single number; it is treated as
    // "phrase".
    if (velocityTarget && settings.spread == 0)
        settings.spread = 1;

    settings.depth = scriptNumber (entry, "depth", 1.0);
    settings.cycles = scriptNumber (entry, "cycles", 1.0);

    // The isfinite test catches the NaN that scriptNumber returns for text or null.
    if (! std::isfinite (settings.depth) || settings.depth < 0.0 || settings.depth > 1.0)
        return "expression: depth is 0..1";

    if (! std::isfinite (settings.cycles) || settings.cycles < 0.25 || settings.cycles > 128.0)
        return "expression: cycles is 0.25..128";

    juce::String error;
    const auto& shapeValue = entry["shape"];
    // These four presets are tried before the named shapes, so "flat", "swell" and "pluck" come
    // from here. Names are lower-cased but not trimmed, so " swell" misses here and is found by
    // readScriptShape instead.
    const auto presetOf = [] (const juce::String& name)
    {
        const char* const names[] = { "flat", "swell", "pluck", "arch" };

        for (int i = 0; i < 4; ++i)
            if (name == names[i])
                return i;

        return -1;
    };

    // Preset 1, "swell", serves both as the default and as the fallback for a shape that cannot be
    // read.
    if (shapeValue.isVoid() || shapeValue.isUndefined())
        settings.shape = makeExprPresetShape (1);
    else if (const int preset = shapeValue.isString() ? presetOf (shapeValue.toString().toLowerCase()) : -1;
             preset >= 0)
        settings.shape = makeExprPresetShape (preset);
    else
        settings.shape = readScriptShape (shapeValue, makeExprPresetShape (1), error, "expression's shape");

    settings.depthEnv = readScriptShape (entry["depthEnv"], {}, error, "expression's depthEnv");
    settings.speedEnv = readScriptShape (entry["speedEnv"], {}, error, "expression's speedEnv");

    // One test covers all three reads; if more than one failed, the last message is the one
    // returned.
    if (error.isNotEmpty())
        return error;

    // Outside "time" fit the length, loop and atEnd members are not read, so a bad length there
    // raises no error.
    if (scriptText (entry, "fit", "stretch") == "time")
    {
        settings.fit = 1;
        settings.length = scriptNumber (entry, "length", 0.25);

        if (! std::isfinite (settings.length) || settings.length < 1.0 / 64.0 || settings.length > 64.0)
            return "expression: length is 1/64..64 beats";

        settings.loop = scriptTruth (entry, "loop");
        settings.atEnd = scriptTruth (entry, "atEnd");
    }

    const auto anchor = scriptText (entry, "anchor", "bottom");
    // Words that are not recognised fall back to "bottom", and for the direction to "both",
    // without an error.
    settings.anchor = anchor == "middle" ? 1 : anchor == "top" ? 2 : 0;

    const auto direction = scriptText (entry, "direction", "both");
    settings.direction = direction == "boost" ? 1 : direction == "cut" ? 2 : 0;
    settings.byOrder = scriptTruth (entry, "byOrder");
    settings.perStack = scriptTruth (entry, "perStack");

    // The limits start inverted so that the first note sets both; the phrase then runs from the
    // earliest origin to the latest end.
    double phraseStart = std::numeric_limits<double>::max(), phraseEnd = std::numeric_limits<double>::lowest();

    for (const auto& note : chosen)
    {
        phraseStart = juce::jmin (phraseStart, note.curveOrigin());
        phraseEnd = juce::jmax (phraseEnd, note.curveOrigin() + note.length);
    }

    if (phraseStart >= phraseEnd)
        phraseStart = 0.0;

    const double phraseLength = phraseEnd - phraseStart > 0.0 ? phraseEnd - phraseStart : 0.0;
    std::map<int, double> places;

    // Stays empty for the other spreads, so the lookup in the loop below finds nothing and the
    // time span is kept.
    if (settings.spread == 2)
        places = groupNotesByOnset (chosen, settings.byOrder, settings.perStack);

    // One group number is shared by all the layers this call writes.
    const int group = NoteEdits::newExprLayerGroup (store);
    ShapeSegmentRenderer renderer (settings);

    for (auto& note : chosen)
    {
        std::pair<double, double> span { 0.0, 1.0 };

        // Notes at beats 4 and 6 with lengths 1 and 2 make a phrase from 4 to 8, giving spans of
        // 0..0.25 and 0.5..1. A phrase of almost no length keeps 0..1, which avoids dividing by
        // zero.
        if (phraseLength >= 1.0e-9)
            span = { (note.curveOrigin() - phraseStart) / phraseLength,
                     (note.curveOrigin() + note.length - phraseStart) / phraseLength };

        // With "pitch" spread a note takes one place on the shape, so its span starts and ends at
        // the same value.
        if (const auto place = places.find (note.id); place != places.end())
            span = { place->second, place->second };

        // Has to be read before the old layers are erased. Shaping a note again then starts from
        // its stored base velocity and not from the one an earlier shape left behind.
        const int stored = storedBaseVelocity (note, target);
        const int baseVelocity = stored >= 1 ? stored : note.velocity;
        removeTargetLayers (note, target);

        auto layer = makeExprLayer (renderer, span, group, note.length, { 0.0, 1.0 });

        if (velocityTarget)
            layer.baseVelocity = baseVelocity;

        // The phrase, pitch and span are kept in the layer along with the curve, recording where
        // the note stood when it was shaped.
        layer.phraseStart = phraseStart;
        layer.phraseLength = phraseLength;
        layer.keyPitch = note.exactPitch();
        layer.homeFrom = span.first;
        layer.homeTo = span.second;
        note.exprLayers.push_back (std::move (layer));
        // Follows the push so that it sees the new layer.
        note.refreshVelocityLayer();
        changed.push_back (note.id);
    }

    // The loop worked on copies; this single call is what puts them into the store.
    store.replaceNotesById (chosen);
    return {};
}

} // namespace extensions

} // namespace velmora::engine
