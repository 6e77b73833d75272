#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"
#include "support/NoteEngineTestSupport.h"

#include "support/TestSupport.h"

#include "model/notes/NoteEdits.h"
#include "model/notes/NoteSequence.h"
#include "model/tools/ChopEngine.h"

using namespace velmora::model;

using testsupport::PluginFormatKind;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace chophostingtest
{
// A note chopped into four slices through the built VST3: kept live (as the Chop window's APPLY leaves it) the
// plug-in saves its chop again; baked (as BAKE leaves it) the plug-in's saved state holds four notes.
namespace
{
constexpr double chopSampleRate = 48000.0;
constexpr int chopBlockSize = 256;

/** One note of four beats from beat 1 with the Chop window's default chop: 4 slices, gap 0.1, a flat Speed curve. */
NoteData liveChoppedNote()
{
    auto note = enginetest::makeNote (1, 64, 1.0, 4.0);
    CurvePoint a, b;
    a.t = 0.0;
    a.value = 1.0;
    b.t = 1.0;
    b.value = 1.0;
    note.hasChop = true;
    note.chop.slices = 4;
    note.chop.gap = 0.1;
    note.chop.speedEnv = { a, b };
    note.chop.slicePositions = computeCutPositions (4, note.chop.speedEnv);
    return note;
}

std::unique_ptr<juce::AudioPluginInstance> loadChopVelmora()
{
    juce::String error;
    auto instance = testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", chopSampleRate,
                                                  chopBlockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}
} // namespace

TEST (ChopHosting, AFourSliceLiveChopKeepsItsCutsThroughTheVst3sSavedState)
{
    // APPLY leaves the chop live on the note: the plug-in restores it and saves it again with its five cuts
    auto instance = loadChopVelmora();
    ASSERT_NE (instance, nullptr);
    ASSERT_FALSE (
        testsupport::loadNotesThroughState (*instance, PluginFormatKind::vst3, {}, { liveChoppedNote() }).isEmpty());
    juce::Thread::sleep (300);

    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    const auto inner = testsupport::unwrapPluginState (PluginFormatKind::vst3, saved);
    ASSERT_NE (inner, nullptr);
    const auto* notes = inner->getChildByName ("Notes");
    ASSERT_NE (notes, nullptr);
    ASSERT_EQ (notes->getNumChildElements(), 1);
    const auto* chop = notes->getChildElement (0)->getChildByName ("Chop");
    ASSERT_NE (chop, nullptr);
    EXPECT_EQ (chop->getIntAttribute ("slices"), 4);
    int cuts = 0;

    for (const auto* child : chop->getChildIterator())
        cuts += child->hasTagName ("CSlice") ? 1 : 0;

    EXPECT_EQ (cuts, 5) << chop->toString();
}

TEST (ChopHosting, ABakedChopLeavesFourNotesInTheSavedState)
{
    // BAKE: the chopped note is replaced by its pieces in the store, which the plug-in then restores and saves
    NoteSequence store;
    const int id = NoteEdits::addNoteAt (store, 64, 1.0, 4.0);
    auto note = liveChoppedNote();
    note.id = id;
    store.replaceNoteById (note);
    ASSERT_EQ (NoteEdits::expandChop (store, id).size(), 4u);

    auto instance = loadChopVelmora();
    ASSERT_NE (instance, nullptr);
    ASSERT_FALSE (
        testsupport::loadNotesThroughState (*instance, PluginFormatKind::vst3, {}, store.copyNotes()).isEmpty());
    juce::Thread::sleep (300);

    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    const auto inner = testsupport::unwrapPluginState (PluginFormatKind::vst3, saved);
    ASSERT_NE (inner, nullptr);
    const auto* notes = inner->getChildByName ("Notes");
    ASSERT_NE (notes, nullptr);
    ASSERT_EQ (notes->getNumChildElements(), 4);

    for (int i = 0; i < 4; ++i)
    {
        const auto* piece = notes->getChildElement (i);
        EXPECT_NEAR (piece->getDoubleAttribute ("start"), 1.0 + i, 1e-6);
        EXPECT_NEAR (piece->getDoubleAttribute ("len"), 0.9, 1e-6);
        EXPECT_FALSE (piece->hasAttribute ("Chop") || piece->getChildByName ("Chop") != nullptr);
    }
}
} // namespace chophostingtest
