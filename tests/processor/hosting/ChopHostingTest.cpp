#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"
#include "support/NoteEngineTestSupport.h"

#include "support/TestSupport.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "model/tools/ChopEngine.h"

using namespace velmora::model;

using testsupport::PluginFormatKind;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace chophostingtest
{
// A note chopped into four slices through the built VST3: kept live (as the Chop window's APPLY leaves it) the
// plug-in saves its chop again and plays it as four notes; baked (as BAKE leaves it) the plug-in's saved state holds four notes.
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
    note.chop->slices = 4;
    note.chop->gap = 0.1;
    note.chop->speedEnv = { a, b };
    note.chop->slicePositions = computeCutPositions (4, note.chop->speedEnv);
    return note;
}

/** The note-ons and note-offs of pitch 64 in a capture, read by python3-mido: "ok" when four pieces play at beats
    1, 2, 3 and 4, each silent for its last tenth, else what it found.
*/
juce::String fourSlicesReadByMido (const juce::File& file)
{
    const char* script = R"PY(
import sys, mido
ons, offs, now = [], [], 0
for track in mido.MidiFile(sys.argv[1]).tracks:
    now = 0
    for m in track:
        now += m.time
        if m.type == 'note_on' and m.velocity > 0 and m.note == 64:
            ons.append(now / 960.0)
        elif (m.type == 'note_off' or (m.type == 'note_on' and m.velocity == 0)) and m.note == 64:
            offs.append(now / 960.0)
ons.sort(); offs.sort()
near = lambda got, want: len(got) == len(want) and all(abs(g - w) <= 0.02 for g, w in zip(got, want))
if near(ons, [1.0, 2.0, 3.0, 4.0]) and near(offs, [1.9, 2.9, 3.9, 4.9]):
    print('ok')
else:
    print('ons %s offs %s' % (ons, offs))
)PY";

    return testsupport::runMidoScript (script, file);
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
    ASSERT_TRUE (testsupport::flushBuiltVst3MessageThread ("Velmora", "Velmora", chopSampleRate, chopBlockSize));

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

    // and plays it as four pieces: one note-on and one note-off each, the gap between them silent
    const auto played = testsupport::playAndCaptureMidi (*instance, chopSampleRate, chopBlockSize, 6.0);
    testsupport::TemporaryFolder temporary;
    const auto file = temporary.folder.getChildFile ("vst3-live-chop.mid");
    ASSERT_TRUE (testsupport::writeMidiCapture (file, played));
    EXPECT_EQ (fourSlicesReadByMido (file), "ok");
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
    ASSERT_TRUE (testsupport::flushBuiltVst3MessageThread ("Velmora", "Velmora", chopSampleRate, chopBlockSize));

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
