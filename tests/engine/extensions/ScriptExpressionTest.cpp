/*
 * Checks how an expression entry in JSON becomes ExprLayer records on the notes of a NoteSequence.
 * Most tests call applyScriptExpression through the fixture; the last goes through
 * applyScriptResult, which adds notes and then shapes them. An empty returned string means the
 * entry was applied or had no notes to work on, any other string is the refusal. The store lives
 * for one test, so layers and ids carry over from one apply to the next within it.
 */
#include "engine/extensions/ScriptResult.h"
#include "engine/extensions/ScriptShapes.h"
#include "model/notes/curves/ExprShapeSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

using namespace extensions;

namespace scriptexpressiontest
{
namespace
{
juce::var json (const juce::String& text) { return juce::JSON::parse (text); }

class ScriptExpression : public ::testing::Test
{
protected:
    int add (double start, double length, int velocity = 100, int pitch = 60)
    {
        NoteData note;
        note.start = start;
        note.length = length;
        note.velocity = velocity;
        note.pitch = pitch;
        return store.addNote (note);
    }

    // added supplies the ids that the word "added" in an entry's notes stands for. changed is not
    // emptied here, so a test that reads it has to think of its earlier applies too.
    juce::String apply (const juce::String& entry, const std::vector<int>& added = {})
    {
        return applyScriptExpression (store, json (entry), changed, added);
    }

    // The id must name a note in the store, since the lookup result is dereferenced unchecked. The
    // return is a copy, so take it again after an apply to see the new state.
    NoteData note (int id) const { return *NoteEdits::findNote (store, id); }

    // Layers store their target as a number: 1 is slide, 2 pan and 3 velocity, and an entry that
    // names no target lands on 0.
    std::vector<ExprLayer> layersOn (const NoteData& n, int target) const
    {
        std::vector<ExprLayer> out;

        for (const auto& layer : n.exprLayers)
            if (layer.target == target)
                out.push_back (layer);

        return out;
    }

    NoteSequence store;
    std::vector<int> changed;
};
} // namespace

TEST_F (ScriptExpression, EntriesFailBeforeAnyNoteChanges)
{
    const int id = add (0.0, 1.0);
    const auto before = store.copyNotes();
    const auto ids = juce::String ("\"notes\": [") + juce::String (id) + "]";

    struct Case
    {
        juce::String entry;
        juce::String message;
    };

    // Targets are matched with their case, so "Pressure" is refused. With depth 1.5 and cycles 0
    // both out of range, the text names depth, which fixes the order of the checks. The length
    // 0.01 is below 1/64, which is 0.015625.
    const std::vector<Case> cases {
        { "7", "each expression must be an object" },
        { "{" + ids + ", \"target\": \"Pressure\"}", "expression: target is pressure, slide, pan or velocity" },
        { "{" + ids + ", \"target\": 3}", "expression: target is pressure, slide, pan or velocity" },
        { "{" + ids + ", \"depth\": 1.5, \"cycles\": 0}", "expression: depth is 0..1" },
        { "{" + ids + ", \"cycles\": 0.2}", "expression: cycles is 0.25..128" },
        { "{" + ids + ", \"fit\": \"time\", \"length\": 0.01}", "expression: length is 1/64..64 beats" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (apply (c.entry), c.message) << c.entry;
        EXPECT_EQ (store.copyNotes(), before) << c.entry;
    }

    EXPECT_TRUE (apply ("{" + ids + ", \"shape\": \"wobble\"}").startsWith ("expression's shape"));
    EXPECT_EQ (store.copyNotes(), before);

    // Ids that name no note: nothing is read, not even a bad target
    EXPECT_EQ (apply ("{\"notes\": [999], \"target\": \"bad\"}"), "");
    EXPECT_EQ (apply ("{\"target\": \"bad\"}"), "");
    EXPECT_EQ (apply ("{\"notes\": \"others\", \"target\": \"bad\"}"), "");
    // Neither a refusal nor an entry without notes may report a changed note.
    EXPECT_TRUE (changed.empty());

    // Time written with a capital reads as stretch and its length is not looked at
    EXPECT_EQ (apply ("{" + ids + ", \"fit\": \"Time\", \"length\": 0.01}"), "");
}

TEST_F (ScriptExpression, PhraseSpansAndPresetNames)
{
    // The notes cover beats 0..1 and 3..4, so the phrase is 4 beats long with the gap counted in.
    // The first note gets 0/4..1/4 of the shape and the second 3/4..4/4.
    const int a = add (0.0, 1.0), b = add (3.0, 1.0);
    EXPECT_EQ (apply ("{\"notes\": [" + juce::String (a) + ", " + juce::String (b) + "], \"shape\": \"ARCH\"}"), "");
    const auto first = layersOn (note (a), 0), second = layersOn (note (b), 0);
    ASSERT_EQ (first.size(), 1u);
    ASSERT_EQ (second.size(), 1u);
    EXPECT_DOUBLE_EQ (first[0].from, 0.0);
    EXPECT_DOUBLE_EQ (first[0].to, 0.25);
    EXPECT_DOUBLE_EQ (second[0].from, 0.75);
    EXPECT_DOUBLE_EQ (second[0].to, 1.0);
    // Preset names are matched without regard to case: "ARCH" gives preset 3.
    EXPECT_EQ (first[0].shape, makeExprPresetShape (3));
    // Notes shaped by one entry share a group number, which ties them together as a phrase.
    EXPECT_EQ (first[0].group, second[0].group);
    EXPECT_DOUBLE_EQ (first[0].phraseLength, 4.0);

    // Fade-In is no preset: the shape reader reads it as fade_in
    juce::String error;
    const auto fadeIn = readScriptShape (juce::var ("fade_in"), {}, error, "x");
    // notes may be a bare id instead of a list. A note on its own is its whole phrase, so it spans
    // 0..1. The new layer replaces the arch on the same target, which is why just one is found
    // below, and it gets a higher group number.
    EXPECT_EQ (apply ("{\"notes\": " + juce::String (a) + ", \"shape\": \"Fade-In\"}"), "");
    const auto single = layersOn (note (a), 0);
    ASSERT_EQ (single.size(), 1u);
    EXPECT_EQ (single[0].shape, fadeIn);
    EXPECT_DOUBLE_EQ (single[0].from, 0.0);
    EXPECT_DOUBLE_EQ (single[0].to, 1.0);
    EXPECT_GT (single[0].group, first[0].group);
}

TEST_F (ScriptExpression, NotesAreTakenOnceInTheirOrder)
{
    const int five = add (0.0, 1.0), seven = add (1.0, 1.0), extra = add (2.0, 1.0);
    // The repeated id is taken once, and "added" is replaced by the ids passed in. changed then
    // lists the three notes in the order the entry named them.
    EXPECT_EQ (apply ("{\"notes\": [" + juce::String (five) + ", " + juce::String (five) + ", " + juce::String (seven)
                          + ", \"added\"], \"target\": \"slide\"}",
                      { extra }),
               "");
    EXPECT_EQ (changed, (std::vector<int> { five, seven, extra }));
    EXPECT_EQ (layersOn (note (extra), 1).size(), 1u);
}

TEST_F (ScriptExpression, AVelocityShapeKeepsItsBase)
{
    const int id = add (0.0, 1.0, 100);
    const auto ids = "\"notes\": [" + juce::String (id) + "], \"target\": \"velocity\"";
    // A full-depth cut is the hardest case for the base: the layer must still remember the 100 the
    // note was made with.
    EXPECT_EQ (
        apply ("{" + ids + ", \"shape\": \"flat\", \"combine\": \"scale\", \"direction\": \"cut\", \"depth\": 1}"), "");
    ASSERT_EQ (layersOn (note (id), 3).size(), 1u);
    EXPECT_EQ (layersOn (note (id), 3)[0].baseVelocity, 100);

    // The second shape replaces the first and must inherit its base of 100. A base read from a
    // velocity that the first shape had already cut would fail here.
    EXPECT_EQ (apply ("{" + ids + ", \"shape\": \"pluck\", \"spread\": \"same\"}"), "");
    const auto layers = layersOn (note (id), 3);
    ASSERT_EQ (layers.size(), 1u);
    EXPECT_EQ (layers[0].baseVelocity, 100);
    EXPECT_EQ (layers[0].spread, 1); // "same" is the phrase spread on velocity

    // Removing the layer must leave the note at its base velocity, not at a shaped one.
    EXPECT_EQ (apply ("{" + ids + ", \"remove\": true}"), "");
    EXPECT_TRUE (layersOn (note (id), 3).empty());
    EXPECT_EQ (note (id).velocity, 100);
}

TEST_F (ScriptExpression, ResultsShapeTheNotesTheyAdd)
{
    const auto outcome = applyScriptResult (
        store,
        json ("{\"add\": [{\"pitch\": 60, \"start\": 0, \"length\": 1}], \"expression\": [{\"notes\": \"added\", "
              "\"target\": \"pan\"}, {\"notes\": \"added\", \"target\": \"nope\"}]}"),
        true, nullptr, nullptr);
    const auto notes = store.copyNotes();
    ASSERT_EQ (notes.size(), 1u);
    // without an added list the applier still knows which notes this result added
    EXPECT_EQ (notes[0].exprLayers.size(), 1u);
    EXPECT_EQ (outcome.skipped.size(), 1);
    // The added note and the pan expression make 2. The refused entry goes to skipped and undoes
    // neither of them.
    EXPECT_EQ (outcome.count, 2);

    std::vector<int> added;
    const auto second = applyScriptResult (
        store,
        json ("{\"add\": [{\"pitch\": 62, \"start\": 1, \"length\": 1}], \"expression\": [{\"notes\": \"added\", "
              "\"target\": \"pan\"}, {\"notes\": \"added\", \"target\": \"nope\"}]}"),
        true, nullptr, &added);
    // Must be an ASSERT, since the next line indexes the list.
    ASSERT_EQ (added.size(), 1u);
    EXPECT_EQ (layersOn (note (added[0]), 2).size(), 1u);
    EXPECT_EQ (second.skipped, juce::StringArray ("expression: target is pressure, slide, pan or velocity"));
}

} // namespace scriptexpressiontest
