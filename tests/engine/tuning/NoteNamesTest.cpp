/*
 * Checks how MIDI notes are put into words: the bare name, the name with its octave, and the label
 * that says how far a tuning moves a note. The octave depends on two values held outside the
 * functions, the Middle C setting and the host's default. Each test therefore holds a
 * ScopedMiddleC built with the pair it needs before it asks for a name.
 */
#include <gtest/gtest.h>

#include "engine/settings/AppSettings.h"
#include "engine/tuning/NoteNames.h"
#include "model/notes/types/NoteData.h"
#include "model/tuning/Tuning.h"
#include "model/tuning/TuningLibrary.h"
#include "support/ScopedMiddleC.h"

using namespace velmora::engine;

namespace
{
using testsupport::ScopedMiddleC;
} // namespace

TEST (NoteNames, TheOctaveOfMiddleCFollowsTheSettingElseTheHost)
{
    struct Case
    {
        int setting, hostDefault, note;
        const char* name;
    };

    // The octave comes from a division by 12 that rounds down, also below zero. With middle C as
    // C4, note -13 gives -2 and then -3 after the shift of -1, so B-3; rounding towards zero would
    // say B-2.
    const Case cases[] = {
        { 3, 5, 60, "C3" },  { 4, 5, 60, "C4" },  { 5, 3, 60, "C5" },   { -1, 4, 60, "C4" },   { -1, 3, 60, "C3" },
        { -1, 5, 60, "C5" }, { 3, 5, 0, "C-2" },  { 4, 5, -1, "B-2" },  { 4, 5, 69, "A4" },    { 3, 5, 69, "A3" },
        { 4, 5, 127, "G9" }, { 5, 3, 66, "F#5" }, { 4, 4, -13, "B-3" }, { 4, 4, 140, "G#10" },
    };

    for (const auto& c : cases)
    {
        const ScopedMiddleC scoped (c.setting, c.hostDefault);
        EXPECT_EQ (midiNoteName (c.note, true), c.name) << c.setting << " " << c.hostDefault << " " << c.note;
        EXPECT_EQ (noteNameWithOctave (c.note), c.name);
    }

    const ScopedMiddleC scoped (-1, 3);
    EXPECT_EQ (midiNoteName (61, false), "C#");
    // Without an octave the name still wraps below zero: -2 counts back from C to A#.
    EXPECT_EQ (midiNoteName (-2, false), "A#");
}

TEST (NoteNames, AnOutOfRangeStoredSettingMeansTheHostDefault)
{
    const ScopedMiddleC scoped (middleCSetting.load(), 4); // the octave REAPER names middle C with
    auto& settings = getAppSettings();
    const int previous = settings.getMiddleC();

    // 7 is outside 3 to 5, so it reads back as -1 and the name follows the host default of 4.
    settings.setMiddleC (7);
    EXPECT_EQ (settings.getMiddleC(), -1);
    EXPECT_EQ (midiNoteName (60, true), "C4");

    settings.setMiddleC (5);
    EXPECT_EQ (midiNoteName (60, true), "C5");

    // The settings object is shared, so the value found at the start goes back for whatever runs
    // next.
    settings.setMiddleC (previous);
}

TEST (NoteNames, TheTuningChangeLabelSaysWhatATuningDoesToANote)
{
    const ScopedMiddleC scoped (4, 4);
    const auto tunings = builtInTunings();
    const auto fiveLimit = findTuningIndexByName (tunings, {}, "5-Limit Major");
    // A name that isn't found gives -1, which the cast to size_t below would turn into a huge
    // index.
    ASSERT_GE (fiveLimit, 0);

    NoteData e;
    e.pitch = 64;
    const auto cent = juce::String (juce::CharPointer_UTF8 ("\xc2\xa2"));
    // E is 4 steps above root 0, where this tuning has 5/4: 386.3 cents against 400, so -13.7.
    EXPECT_EQ (tuningChangeLabel (e, tunings[(size_t) fiveLimit], 0, 440.0), "E4   -13.7" + cent + "  (flatter)");
    EXPECT_EQ (tuningChangeLabel (e, makeEdoTuning (12), 0, 440.0), "E4   no change");
    // Raising the reference from 440 to 442 moves every note by 1200 * log2 (442 / 440), about 7.9
    // cents, even in 12-EDO.
    EXPECT_EQ (tuningChangeLabel (e, makeEdoTuning (12), 0, 442.0), "E4   +7.9" + cent + "  (sharper)");
    EXPECT_EQ (tuningChangeLabel (e, tunings[(size_t) fiveLimit], 0, 440.0, 60), "C4   no change"); // the key asked for
}
