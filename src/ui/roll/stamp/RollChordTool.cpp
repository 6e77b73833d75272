/*
 * Keeps the chord tool's selection (family, chord, inversion, bass option) and turns it into the
 * inputs for building a chord. Selection is held as indices into the family lists, and
 * getSelectedChordType resolves them on each read, so an out-of-range index or an empty family
 * still yields a chord. Direct choices, menu-style steps and wheel steps all change the same
 * indices. The custom family's list is derived from customChords and is rebuilt whenever those are
 * loaded or replaced.
 */
#include "ui/roll/stamp/RollChordTool.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// For the custom family the reference is to a member that rebuildCustomChordTypes reassigns, so
// don't hold it across a load or setCustomChords.
const std::vector<ChordType>& RollChordTool::getChordFamilyList (int family) const noexcept
{
    return family == customFamily ? customChordTypes : builtInChordFamily (family);
}

const ChordType& RollChordTool::getSelectedChordType() const noexcept
{
    const auto& list = getChordFamilyList (chordFamilyIndex);

    if (list.empty())
        return builtInChordFamilies[0].front();

    // The stored index may be stale or -1; clamping here reads -1 as the first chord and 9 in a
    // list of 4 as index 3.
    return list[(size_t) std::clamp (chordTypeIndex, 0, (int) list.size() - 1)];
}

namespace
{
/** a mod n in 0..n-1 (n > 0). */
int chordToolWrap (int a, int n) noexcept { return ((a % n) + n) % n; }
} // namespace

void RollChordTool::clampChordInversion() noexcept
{
    const int n = (int) getSelectedChordType().intervals.size();
    // Caps only the upper end: a three-note chord allows 0 to 2, and a chord without intervals
    // gives 0.
    chordInversion = std::min (chordInversion, std::max (n - 1, 0));
}

void RollChordTool::chooseChordFamily (int family)
{
    chordFamilyIndex = family;
    const int size = (int) getChordFamilyList (family).size();

    // Lower bound first, then the upper: an empty list leaves -1, read as the single note
    if (chordTypeIndex < 0)
        chordTypeIndex = 0;
    else if (chordTypeIndex > size - 1)
        chordTypeIndex = size - 1;

    // Must follow the index update, since the limit comes from the newly selected chord.
    clampChordInversion();
    chordSettingsChanged = true;
}

void RollChordTool::chooseChordType (int index)
{
    chordTypeIndex = index;
    clampChordInversion();
    chordSettingsChanged = true;
}

void RollChordTool::chooseChordInversion (int inversion)
{
    chordInversion = inversion;
    chordSettingsChanged = true;
}

void RollChordTool::toggleChordBassBelow()
{
    chordBassBelow = ! chordBassBelow;
    chordSettingsChanged = true;
}

void RollChordTool::stepChordToolSelection (int which, int direction)
{
    const int dir = direction < 0 ? -1 : 1;

    if (which == (int) Step::family)
    {
        // Tries each family once in the step direction, skipping empty ones; the last try comes
        // back to the current family.
        for (int i = 1; i <= chordFamilyCount; ++i)
        {
            const int candidate = chordToolWrap (chordFamilyIndex + dir * i, chordFamilyCount);

            if (! getChordFamilyList (candidate).empty())
            {
                chordFamilyIndex = candidate;
                break;
            }
        }

        const int size = (int) getChordFamilyList (chordFamilyIndex).size();
        chordTypeIndex = chordTypeIndex < 0 ? 0 : std::min (chordTypeIndex, std::max (size - 1, 0));
    }
    else if (which == (int) Step::chord)
    {
        // Wraps at both ends: in a list of 5, stepping down from 0 gives ((-1 % 5) + 5) % 5 = 4.
        if (const int count = (int) getChordFamilyList (chordFamilyIndex).size(); count > 0)
            chordTypeIndex = chordToolWrap (chordTypeIndex + dir, count);
    }
    else if (which == (int) Step::inversion)
    {
        // Cycles through at most four inversions, so a five-note chord wraps from 3 back to 0.
        const int m = std::clamp ((int) getSelectedChordType().intervals.size(), 1, 4);
        chordInversion = chordToolWrap (chordInversion + dir, m);
    }

    clampChordInversion();
    chordSettingsChanged = true;
}

// Returns stepped once a step is processed and leaves chordSettingsChanged untouched, unlike the
// choose and step methods above.
RollChordTool::WheelResult RollChordTool::stepChordSelectionByWheel (float delta, bool smooth, bool inertial,
                                                                     Step which)
{
    if (inertial)
        return WheelResult::ignored;

    if (smooth)
    {
        // A change of direction discards the travel gathered so far, so reversing doesn't first
        // have to undo it.
        if ((delta < 0.0f) != (wheelAccumulator < 0.0f))
            wheelAccumulator = 0.0f;

        wheelAccumulator += delta;

        if (std::abs (wheelAccumulator) < smoothWheelStep)
            return WheelResult::accumulating;

        // Any excess over the threshold is dropped, so one event makes at most one step.
        wheelAccumulator = 0.0f;
    }

    const int dir = delta > 0.0f ? 1 : -1;

    if (which == Step::family)
    {
        // Moves exactly one family, so unlike stepChordToolSelection it can land on an empty one.
        chordFamilyIndex = chordToolWrap (chordFamilyIndex + dir, chordFamilyCount);
        const int size = (int) getChordFamilyList (chordFamilyIndex).size();

        // An empty family ends the step: the chord index stays and the tool reads the single note
        if (size > 0)
        {
            chordTypeIndex = chordTypeIndex < 0 ? 0 : std::min (chordTypeIndex, size - 1);
            clampChordInversion();
        }
    }
    else if (which == Step::inversion)
    {
        const int n = (int) getSelectedChordType().intervals.size();
        // Stops at the ends instead of wrapping.
        chordInversion = std::clamp (chordInversion + dir, 0, std::max (n - 1, 0));
    }
    else if (const int count = (int) getChordFamilyList (chordFamilyIndex).size(); count > 0)
    {
        chordTypeIndex = chordToolWrap (chordTypeIndex + dir, count);
        clampChordInversion();
    }

    return WheelResult::stepped;
}

ChordBuildInputs RollChordTool::makeBuildInputs (ChordPitchSnap snapPitch) const
{
    return { static_cast<const ChordToolSettings&> (*this), getSelectedChordIntervals(), std::move (snapPitch) };
}

void RollChordTool::loadCustomChords (const juce::File& file)
{
    // Remembered so that saveCustomChords writes back to the same file.
    customChordsFile = file;
    customChords = loadCustomChordsFile (file);
    rebuildCustomChordTypes();
}

bool RollChordTool::saveCustomChords() const
{
    // Without a file set, returns false and writes nothing.
    return customChordsFile != juce::File() && saveCustomChordsFile (customChordsFile, customChords);
}

void RollChordTool::setCustomChords (std::vector<CustomChord> chords)
{
    customChords = std::move (chords);
    rebuildCustomChordTypes();
}

// Run after every change to customChords; the selection indices aren't adjusted here, as
// getSelectedChordType clamps the chord index when read.
void RollChordTool::rebuildCustomChordTypes() { customChordTypes = chordTypesOfCustomChords (customChords); }

} // namespace velmora::ui
