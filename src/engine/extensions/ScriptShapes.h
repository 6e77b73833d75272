#pragma once

#include "model/notes/sequence/NoteSequence.h"
#include "model/notes/types/CurvePoint.h"

#include <juce_core/juce_core.h>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** Curves as scripts give them: a shape name ("sine", "decay") or a list of points, for LFO waves, envelopes and
    Expression shapes; and the number rule every reader of script objects uses.
*/
namespace extensions
{
/** The number under key: the default when the key is absent; numbers and booleans as numbers; NaN for any other
    value, which every reader takes as a wrong value.
*/
double scriptNumber (const juce::var& object, const juce::Identifier& key, double fallback);

/** The points of a shape name or a point list ({t, v, inX, inY, outX, outY}, {x, y} or [t, v]; at most 512,
    t 0..1, v -8..8, sorted by t). On failure error gets a message starting with label and the default points
    come back; an absent or null value gives the default points with no message.
*/
CurvePointList readScriptShape (const juce::var& value, const CurvePointList& fallback, juce::String& error,
                                const juce::String& label);

/** The most notes one "expression" entry names. */
constexpr int maxScriptExpressionNotes = 20000;

/** Appends to ids what one value of an entry's "notes" names: every added id for "added", the number's integer
    for a number; nothing for anything else.
*/
void collectExpressionNoteIds (const juce::var& value, const std::vector<int>& added, std::vector<int>& ids);

/** Applies one entry of a result's "expression" list: an Expression shape on the notes it names (ids or
    "added"), one new layer group replacing the shape those notes had on the same target, or with remove true
    only takes that target's shapes off. Every check comes before the first note changes. Each changed note's
    id is appended to changed. Returns an empty text on success, else the entry's message.
*/
juce::String applyScriptExpression (NoteSequence& store, const juce::var& entry, std::vector<int>& changed,
                                    const std::vector<int>& added);
} // namespace extensions

} // namespace velmora::engine
