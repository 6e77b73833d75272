/*
 * Holds the window's edits as plain functions over one State, so control code passes that struct
 * in and reads texts, labels and keys back from it. Edits change state.settings, and flags beside
 * it record which values came from the user and which were forced, so a later switch knows what it
 * may overwrite. Whether the cycles control means a count or a length in beats is decided anew on
 * each call from spread and fit. SnapHistory never sees State itself: the caller captures a Snap,
 * marks the history dirty after an edit, then commits, and writes a stepped Snap back itself.
 */
#include "ui/tools/ExpressionToolModel.h"

#include "model/notes/curves/ExprShapeSettings.h"
#include "model/notes/text/NumberText.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace exprwindow
{
namespace
{
// Rounds to the nearest quarter before clamping, so 1.3 becomes 1.25, and 0.05 rounds to 0 and is
// then lifted to 0.25.
double onQuarters (double v) { return std::clamp (std::round (v * 4.0) / 4.0, 0.25, 128.0); }

// A sign is dropped with the units, so the text handed to readNumber never carries a minus.
juce::String keepNumberCharacters (const juce::String& text) { return text.retainCharacters ("0123456789."); }

// Never returns zero or a non-finite tempo, because cyclesFieldText divides by it.
double tempoOf (const State& state) { return std::isfinite (state.tempoBpm) ? std::max (state.tempoBpm, 1.0) : 120.0; }
} // namespace

State makeInitialState()
{
    State state;
    state.settings = makeDefaultExprSettings();
    return state;
}

bool isTimeMode (const ShapeSpec& s) { return s.spread == 0 && s.fit == 1; }

void setTarget (State& state, int target)
{
    auto& s = state.settings;
    const int old = s.target;
    s.target = target;

    // Target 3 cannot keep spread 0, so it is moved to 1 and the flag remembers that this was not
    // the user's choice.
    if (target == 3)
    {
        if (s.spread == 0)
        {
            s.spread = 1;
            state.spreadWasForced = true;
        }

        // The old != 3 test keeps a repeated call with target 3 from swapping a combine of 2 that
        // was chosen while already there.
        if (old != 3 && s.combine == 2)
        {
            state.savedCombine = s.combine;
            state.savedDepth = s.depth;
            state.savedDirection = s.direction;
            s.combine = 0;
            s.depth = 0.3;
            s.direction = 0;
            state.comboWasSwapped = true;
        }

        // Returns before the flags are cleared at the end, since they must last until the target
        // leaves 3.
        return;
    }

    if (old == 3)
    {
        if (state.spreadWasForced)
            s.spread = 0;

        // The saved trio comes back only while combine, depth and direction still hold exactly
        // what the swap wrote. Any difference counts as the user's own setting and stays. The 0.3
        // here must match the value assigned above.
        if (state.comboWasSwapped && s.combine == 0 && std::abs (s.depth - 0.3) <= 1e-9 && s.direction == 0)
        {
            s.combine = state.savedCombine;
            s.depth = state.savedDepth;
            s.direction = state.savedDirection;
        }
    }

    state.spreadWasForced = state.comboWasSwapped = false;
}

void setCycleLength (State& state, double beats)
{
    state.lengthSetByUser = true;
    state.settings.length = std::clamp (beats, 1.0 / 64.0, 64.0);
}

void setAmount (State& state, int which, double value)
{
    // Rejected up front because lround has no defined result for NaN or infinity, and clamp would
    // let NaN through.
    if (! std::isfinite (value))
        return;

    if (which != 0 && isTimeMode (state.settings))
    {
        const int n = (int) std::lround (value);
        // The clamp keeps the table index in 0..15: a value of 3.4 rounds to 3 and picks entry 2,
        // while 0 picks entry 0.
        setCycleLength (state, exprCycleLengths[(size_t) std::clamp (n - 1, 0, 15)]);
        return;
    }

    if (which != 0)
        state.settings.cycles = onQuarters (value);
    else
        state.settings.depth = std::clamp (value, 0.0, 1.0);
}

void chooseShape (State& state, int index)
{
    state.shapePreset = index;
    state.settings.loop = index >= 5;
    state.settings.anchor = index >= 5 ? 1 : 0;
    state.settings.shape = makeShapePreset (index);
}

void loadSettings (State& state, const ShapeSpec& settings)
{
    state.settings = settings;
    state.spreadWasForced = state.comboWasSwapped = false;
    state.shapePreset = state.depthPreset = state.speedPreset = -1;
    // A loaded time-fit length counts as chosen, so switching the fit away and back does not let
    // chooseFit replace it.
    state.lengthSetByUser = settings.fit == 1;
}

juce::String cyclesFieldText (const State& state)
{
    const auto times = juce::String::fromUTF8 ("\xc3\x97");
    const auto& s = state.settings;

    if (! isTimeMode (s))
    {
        const bool whole = std::abs (s.cycles - std::round (s.cycles)) < 1e-9;
        return (whole ? juce::String ((int) std::lround (s.cycles)) : juce::String (s.cycles, 2)) + times;
    }

    // Beats to milliseconds: a quarter beat at 120 BPM is 0.25 * 60000 / 120 = 125.
    const double ms = s.length * 60000.0 / tempoOf (state);

    // The limit is 999.5 because anything from there up would round to "1000ms"; it shows as
    // "1.0s" instead.
    if (ms < 999.5)
        return juce::String ((int) std::lround (ms)) + "ms";

    auto text = juce::String (ms / 1000.0, ms < 10000.0 ? 2 : 1);

    // Trims trailing zeros but leaves one digit after the point: "1.50" becomes "1.5", "1.00"
    // stops at "1.0", and "12.0" is left as it is.
    while (text.length() > 3 && text.endsWithChar ('0') && text.indexOfChar ('.') < text.length() - 2)
        text = text.dropLastCharacters (1);

    return text + "s";
}

juce::String depthFieldText (const State& state)
{
    return juce::String ((int) std::lround (state.settings.depth * 100.0)) + "%";
}

bool typeDepth (State& state, const juce::String& text)
{
    const auto digits = keepNumberCharacters (text);

    if (digits.isEmpty())
        return false;

    // A typed 0 is accepted here, unlike in typeCycles, and "150%" ends up as 1.0.
    state.settings.depth = std::clamp (readNumber (digits).value_or (0.0) / 100.0, 0.0, 1.0);
    return true;
}

bool typeCycles (State& state, const juce::String& text)
{
    if (! isTimeMode (state.settings))
    {
        const auto digits = keepNumberCharacters (text);
        const double n = readNumber (digits).value_or (0.0);

        // Written as not greater than zero so that NaN fails too.
        if (digits.isEmpty() || ! (n > 0.0))
            return false;

        state.settings.cycles = onQuarters (n);
        return true;
    }

    const auto t = text.toLowerCase().trim();
    double beats;

    // The slash is tested before the units, so "1/4" gives 0.25 beats whatever follows it. A zero
    // denominator yields 0, which the check below turns down.
    if (t.containsChar ('/'))
    {
        const double num =
            readNumber (keepNumberCharacters (t.upToFirstOccurrenceOf ("/", false, false))).value_or (0.0);
        const double den =
            readNumber (keepNumberCharacters (t.fromFirstOccurrenceOf ("/", false, false))).value_or (0.0);
        beats = den == 0.0 ? 0.0 : num / den;
    }
    else if (t.endsWith ("ms"))
    {
        beats = readNumber (keepNumberCharacters (t)).value_or (0.0) * tempoOf (state) / 60000.0;
    }
    else if (t.endsWith ("s"))
    {
        beats = readNumber (keepNumberCharacters (t)).value_or (0.0) * tempoOf (state) / 60.0;
    }
    else
    {
        beats = readNumber (keepNumberCharacters (t)).value_or (0.0);
    }

    // Checked before setCycleLength, which would otherwise clamp a bad entry to 1/64 and mark it
    // as the user's choice.
    if (! std::isfinite (beats) || ! (beats > 0.0))
        return false;

    setCycleLength (state, beats);
    return true;
}

std::pair<juce::String, juce::String> shapeLabels (const ShapeSpec& s)
{
    if (s.combine == 2)
        return { "127", "0" };

    if (s.combine == 1)
        return s.direction == 1   ? std::pair<juce::String, juce::String> { "+127", "+0" }
               : s.direction == 2 ? std::pair<juce::String, juce::String> { "+0", "-127" }
                                  : std::pair<juce::String, juce::String> { "+127", "-127" };

    return s.direction == 1   ? std::pair<juce::String, juce::String> { "x2", "x1" }
           : s.direction == 2 ? std::pair<juce::String, juce::String> { "x1", "x0" }
                              : std::pair<juce::String, juce::String> { "x2", "x0" };
}

int layoutKey (const ShapeSpec& s)
{
    // With spread in 0..2 the lower parts add up to at most 11, so they never run into the 16.
    // Combine 0 and 1 share a key.
    return (s.target == 3 ? 16 : 0) + (s.combine == 2 ? 2 : 0) + 4 * s.spread + (isTimeMode (s) ? 1 : 0);
}

bool shapeLoops (const CurvePointList& shape)
{
    // The size test comes first because front and back need a non-empty list.
    return shape.size() > 1 && std::abs (shape.front().value - shape.back().value) < 1e-6;
}

//==============================================================================
Snap capture (const State& state)
{
    // The values follow the order of Snap's members; the three presets are plain ints, so a
    // swapped pair would still compile. Tempo and the target-switch memory are not captured.
    return { state.settings, state.shapePreset, state.depthPreset, state.speedPreset };
}

bool SnapHistory::commit (const Snap& now, bool force, bool mouseButtonHeld)
{
    if (! hasBase)
    {
        base = now;
        hasBase = true;
        return false;
    }

    // During a drag, unforced commits stop here and leave dirty set, so the whole drag becomes one
    // entry once the button is released.
    if (! dirty || (! force && mouseButtonHeld))
        return false;

    // Stores the state from before the edit, which is what undo has to return; now becomes the
    // next base.
    undoList.push_back (base);

    if (undoList.size() > maxUndo)
        undoList.pop_front();

    // A new edit ends the redo branch, whose entries followed on from the old base.
    redoList.clear();
    base = now;
    dirty = false;
    return true;
}

std::optional<Snap> SnapHistory::step (const Snap& now, bool undo, bool mouseButtonHeld)
{
    // Turns a pending edit into its own entry first. With base A and a dirty B, this pushes A and
    // makes B the base; undo then moves B to the redo list and returns A. A redo in that position
    // finds its list just cleared and returns nothing.
    commit (now, false, mouseButtonHeld);
    auto& from = undo ? undoList : redoList;
    auto& to = undo ? redoList : undoList;

    if (from.empty() || ! hasBase)
        return std::nullopt;

    // One entry crosses over per step, so the two lists together never outgrow the limit that
    // commit enforces.
    to.push_back (base);
    base = from.back();
    from.pop_back();
    dirty = false;
    return base;
}

void SnapHistory::rebase (const Snap& now)
{
    // Clearing dirty keeps changes flagged while restoring from becoming a new entry, which would
    // also wipe the redo list.
    base = now;
    dirty = false;
}
} // namespace exprwindow

//==============================================================================
namespace exprwindow
{
bool chooseSpread (State& state, int spread)
{
    const int n = juce::jlimit (0, 2, spread);
    if (state.settings.target == 3 && n == 0)
        return false;
    // From now on the spread is the user's own, so setTarget will not reset it to 0 on leaving
    // target 3.
    state.spreadWasForced = false;
    state.settings.spread = n;
    return true;
}

void chooseFit (State& state, int fit, const std::vector<double>& noteLengths)
{
    auto& s = state.settings;
    if (fit == 0)
    {
        s.fit = 0;
        return;
    }
    // The derived length is not marked as the user's, so going to fit 0 and back derives it again
    // from the notes passed then.
    if (s.fit != 1 && ! state.lengthSetByUser)
    {
        std::vector<double> lengths;
        for (const double l : noteLengths)
            if (l > 0.0 && std::isfinite (l))
                lengths.push_back (l);
        if (! lengths.empty())
        {
            std::sort (lengths.begin(), lengths.end());
            // Lengths 1, 2, 4, 4 give index 2, so the median is 4; with 2 cycles the length
            // becomes 2 beats.
            const double median = lengths[lengths.size() / 2];
            s.length = std::clamp (median / std::max (s.cycles, 0.25), 1.0 / 64.0, 64.0);
            // One cycle now covers only part of a median note, so looping is needed to fill the
            // rest. Loop is never switched off here.
            if (s.cycles > 1.000000001)
                s.loop = true;
        }
    }
    s.fit = 1;
}

int selectedCycleChip (const ShapeSpec& s)
{
    // The bound must follow the size of cycleChipValues. A value between chips, such as 1.25,
    // selects none.
    for (int i = 0; i < 5; ++i)
        if (std::abs (s.cycles - cycleChipValues[i]) <= 1e-9)
            return i;
    return -1;
}

int selectedLengthChip (const ShapeSpec& s)
{
    for (int i = 0; i < 6; ++i)
        if (std::abs (s.length - lengthChipValues[i]) <= 1e-9)
            return i;
    return -1;
}

juce::String groupStatusText (int groupsSelected, bool unlinkCase, int selectedInGroup, int groupNoteCount,
                              int noteCount, int joiningCount)
{
    if (groupsSelected >= 2)
        return juce::String (groupsSelected) + " groups selected - Apply replaces them";
    if (unlinkCase)
        return juce::String (selectedInGroup) + " of " + juce::String (groupNoteCount) + " selected";
    auto text = juce::String (noteCount) + (noteCount == 1 ? " note" : " notes");
    if (joiningCount > 0)
        text << "  (+" << joiningCount << " joining)";
    return text;
}

AdvancedSummary advancedSummary (const ShapeSpec& s, bool notesHaveOwnCurves, bool notesAreChopped)
{
    const juce::String dot = juce::String::fromUTF8 ("  \xc2\xb7  ");
    // The two notices replace the normal summary, and this one wins when both apply.
    if (notesHaveOwnCurves && s.combine == 2)
        return { "Replace overrides their own " + juce::String (expressionTargetName (s.target))
                     + juce::String::fromUTF8 (" \xe2\x80\x94 Scale keeps it"),
                 0xfff59e0b };
    if (notesAreChopped && s.target == 3)
        return { s.combine == 2 ? "Chop pieces take this - Replace overrides the Chop velocity curve"
                                : "Chop pieces: this builds on the Chop velocity curve",
                 0xff94a3b8 };

    static const char* const combines[] = { "Scale", "Add", "Replace" };
    static const char* const anchors[] = { "Bottom", "Middle", "Top" };
    static const char* const directions[] = { "Both ways", "Boost", "Cut" };
    // The limits keep an out-of-range setting from reading past these three-entry tables.
    juce::String text = combines[juce::jlimit (0, 2, s.combine)];
    if (s.combine == 2)
        text << dot << juce::String::fromUTF8 ("less depth \xe2\x86\x92 ") << anchors[juce::jlimit (0, 2, s.anchor)];
    else
        text << dot << directions[juce::jlimit (0, 2, s.direction)];

    // The fit is mentioned only when spread is neither 1 nor 2, matching isTimeMode, which needs
    // spread 0.
    if (s.spread == 1)
        text << dot << (s.lockToNote ? "Lock note" : "Lock time");
    else if (s.spread == 2)
        text << dot << (s.perStack ? "Each stack" : "Selection") << dot << (s.byOrder ? "By order" : "By interval");
    else if (s.fit == 1)
        text << dot << (s.loop ? "Loop" : "Once") << (s.atEnd ? ", at end" : "");
    return { text, 0xff64748b };
}
} // namespace exprwindow

} // namespace velmora::ui
