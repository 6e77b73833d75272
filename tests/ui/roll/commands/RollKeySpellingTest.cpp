/*
 * Checks the names a roll shows for a pitch while the key, the octave of middle C and the
 * equal-division grid change. Each test builds its rolls over empty stores, sets key or grid
 * through the key scale and reads the names back from the row labels, the note painter's text
 * helpers or the published spelling. The middle C override is set after the rolls are built,
 * because building the first one loads that setting. A change of key is followed by a repaint
 * before names are read.
 */
#include "support/PianoRollTestSupport.h"

#include "engine/tuning/NoteNames.h"
#include "support/ScopedMiddleC.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/paint/PianoRollEditorNotePainterInternal.h"

using namespace velmora::ui;

namespace
{
using testsupport::ScopedMiddleC;

// The offset is in semitones, so 0.25 is 25 cents above the pitch.
NoteData noteAt (int pitch, double micro)
{
    NoteData note;
    note.pitch = pitch;
    note.micro = micro;
    return note;
}

TEST (RollKeySpelling, RowLabelsCarryTheOctaveOfMiddleC)
{
    // A setting of -1 means the host's default decides; any other setting wins over it. With 4 and
    // 5, note 60 is C4, and note 0, five octaves lower, is C-1.
    struct Case
    {
        int setting, hostDefault, note;
        const char* label;
    };

    const Case cases[] = {
        { 3, 5, 60, "C3" },  { 4, 5, 60, "C4" },   { 5, 3, 60, "C5" }, { -1, 4, 60, "C4" },
        { -1, 3, 60, "C3" }, { -1, 5, 61, "C#5" }, { 4, 5, 0, "C-1" }, { 3, 5, 0, "C-2" },
    };

    NoteSequence store;
    PianoRollEditor roll { store }; // the first roll loads the settings, middle C among them

    for (const auto& c : cases)
    {
        // Made anew for each row, so one row's override has ended before the next begins.
        const ScopedMiddleC scoped (c.setting, c.hostDefault);
        EXPECT_EQ (roll.getContext().services.getRowLabel (c.note), c.label)
            << c.setting << " " << c.hostDefault << " " << c.note;
    }
}

TEST (RollKeySpelling, RowLabelsAndNoteLabelsAreSpelledInTheRollsKey)
{
    // The flats flag picks the name of a root that has two: root 1 with flats is Db, so its minor
    // key holds Fb and Bbb. The octave follows the letter and not the pitch: note 60 spelled as B#
    // is B#3, and note 71 spelled as Cb is Cb5.
    struct Case
    {
        bool highlight;
        int root, scale;
        bool flats;
        int note;
        const char* label;
    };

    // Scale 0 is major, 1 natural minor; with the highlight off the key spells nothing and names are sharps.
    const Case cases[] = {
        { true, 3, 0, false, 63, "D#4" },  { true, 3, 0, false, 65, "E#4" },  { true, 3, 0, false, 67, "Fx4" },
        { true, 3, 0, false, 60, "B#3" },  { true, 3, 0, false, 62, "Cx4" },  { true, 5, 0, false, 70, "Bb4" },
        { true, 5, 0, false, 61, "Db4" },  { true, 1, 1, true, 61, "Db4" },   { true, 1, 1, true, 64, "Fb4" },
        { true, 1, 1, true, 69, "Bbb4" },  { true, 1, 1, true, 71, "Cb5" },   { true, 4, 0, false, 70, "A#4" },
        { false, 5, 0, false, 70, "A#4" }, { false, 10, 0, true, 70, "A#4" },
    };

    NoteSequence store;
    PianoRollEditor roll { store }; // the first roll loads the settings, middle C among them
    const ScopedMiddleC scoped (4, 5);

    for (const auto& c : cases)
    {
        roll.getKeyScale().setKeyAndScale (c.highlight, c.root, c.scale, c.flats);
        roll.repaint();
        const juce::String label (c.label);
        EXPECT_EQ (roll.getContext().services.getRowLabel (c.note), label) << c.root << " " << c.scale << " " << c.note;
        EXPECT_EQ (notepaint::noteLabelText (roll.getServices(), noteAt (c.note, 0.0)), label);
        // The same pitch a quarter of a semitone higher keeps its spelling and gains the cents.
        EXPECT_EQ (notepaint::noteLabelText (roll.getServices(), noteAt (c.note, 0.25)),
                   label + juce::String (juce::CharPointer_UTF8 (" +25\xc2\xa2")));
        // Takes the full note number and returns the name without its octave, so the digits and
        // the minus sign are trimmed from the expected label: "B#3" becomes "B#".
        EXPECT_EQ (roll.getKeyScale().getPublishedSpelling().pitchClassName (c.note),
                   label.trimCharactersAtEnd ("-0123456789"));
    }
}

TEST (RollKeySpelling, TwoRollsInDifferentKeysNameTheSamePitchDifferently)
{
    NoteSequence fStore, eStore;
    // Both rolls are alive at once, so a spelling kept in one shared place would show the second
    // key in the first roll too.
    PianoRollEditor fMajor { fStore }, eMajor { eStore };
    const ScopedMiddleC scoped (4, 5);
    fMajor.getKeyScale().setKeyAndScale (true, 5, 0, false);
    fMajor.repaint();
    eMajor.getKeyScale().setKeyAndScale (true, 4, 0, false);
    eMajor.repaint();

    // Note 70 is the fourth degree of F major, hence Bb, and the raised fourth in E major, hence
    // A#.
    EXPECT_EQ (fMajor.getContext().services.getRowLabel (70), "Bb4");
    EXPECT_EQ (eMajor.getContext().services.getRowLabel (70), "A#4");
    EXPECT_EQ (fMajor.getKeyScale().getPublishedSpelling().pitchClassName (10), "Bb");
    EXPECT_EQ (eMajor.getKeyScale().getPublishedSpelling().pitchClassName (10), "A#");

    // The equal-division reference and the root follow each roll's own key too
    fMajor.getKeyScale().setEdoGrid (19, 70.0);
    eMajor.getKeyScale().setEdoGrid (19, 70.0);
    EXPECT_EQ (fMajor.getKeyScale().edoReferenceLabel(), "Bb");
    EXPECT_EQ (eMajor.getKeyScale().edoReferenceLabel(), "A#");

    // The key is the same pitch both times and only the flats flag changes, which alone decides
    // between Db and C#.
    eMajor.getKeyScale().setKeyAndScale (true, 1, 0, true);
    eMajor.repaint();
    EXPECT_EQ (eMajor.getKeyScale().getRootName(), "Db");
    eMajor.getKeyScale().setKeyAndScale (true, 1, 0, false);
    eMajor.repaint();
    EXPECT_EQ (eMajor.getKeyScale().getRootName(), "C#");
}
} // namespace

TEST (RollKeySpelling, NoteLabelsOnAnEqualDivisionGridShowTheStepNameWithItsCents)
{
    NoteSequence store;
    PianoRollEditor roll { store };
    const ScopedMiddleC scoped (4, 5);
    const auto cent = juce::String (juce::CharPointer_UTF8 ("\xc2\xa2"));

    // 12-TET: the row label with the cent sign; beside a just ratio the row label alone
    EXPECT_EQ (notepaint::notePitchText (roll.getContext(), noteAt (60, 0.12), false), "C4 +12" + cent);
    EXPECT_EQ (notepaint::notePitchText (roll.getContext(), noteAt (60, 0.12), true), "C4");

    // Nineteen steps: the step's name and the cents off it, with or without a ratio
    roll.getKeyScale().setEdoGrid (19, 60.0);
    // One step is 12/19, about 0.632 semitones.
    const double step = 12.0 / 19.0;
    // Two steps and 12 cents are about 1.383 semitones above C. The cents are counted from the
    // nearest step, not from the nearest semitone, which would give 38.
    EXPECT_EQ (notepaint::notePitchText (roll.getContext(), noteAt (60, 2 * step + 0.12), false), "Db4 +12");
    // One step up is C# and two steps up are Db: on this grid the two names are different pitches.
    EXPECT_EQ (notepaint::notePitchText (roll.getContext(), noteAt (60, step), true), "C#4");
    EXPECT_EQ (notepaint::notePitchText (roll.getContext(), noteAt (60, -0.07), false), "C4 -7");
    // The first checks of this test set no grid and need twelve divisions at the start; this puts
    // that state back.
    roll.getKeyScale().setEdoGrid (12, 60.0);
}
