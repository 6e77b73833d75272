// The built-in kit's pads name and colour the roll's rows while "Name the roll's keys from this kit" is on and the kit
// plays: the editor's tick hands them over when they change, the processor keeps the row table, and switching the
// setting off or playing another instrument takes the kit's rows away again.
#include "ui/editor/pages/EditorKitRows.h"
#include "engine/instruments/sampler/KitPlayer.h"
#include "engine/instruments/sampler/SampleData.h"
#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/view/RollHeaderChrome.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
using EditorKitRowsTest = editortest::EditorFixture;

// Gives one pad all that makes it a row: a sample, a note, a name and a colour. The sample is 256
// frames of silence on one channel, which is enough because these tests look at whether a pad has
// a sound and never at how it sounds.
void giveKitPadASound (velmora::engine::KitPlayer& kit, int index, int note, const juce::String& name,
                       juce::uint32 colour)
{
    auto buffer = std::make_shared<juce::AudioBuffer<float>> (1, 256);
    // A new AudioBuffer leaves its samples uninitialised, so the silence has to be written.
    buffer->clear();
    auto sample = std::make_shared<velmora::engine::SampleData>();
    sample->setBuffer (buffer);
    auto& pad = kit.getPad (index);
    pad.sample = sample;
    pad.note = note;
    pad.name = name;
    pad.colour = colour;
}
} // namespace

TEST_F (EditorKitRowsTest, ThePlayingKitsPadsNameTheRowsWhileTheSettingIsOn)
{
    auto& sources = processor.getEditorSide().getSoundSources();
    // A reference to the header's own table, not a copy, so the checks below see what each tick
    // has changed.
    auto& rows = editor->getPianoRoll().getPaintPass().getHeaderChrome().getRowSettings();
    giveKitPadASound (sources.getKitPlayer(), 0, 36, "Kick", 0xffff0000);
    giveKitPadASound (sources.getKitPlayer(), 1, 38, "Snare", 0xff0000ff);
    sources.getKitPlayer().getPad (2).name = "Empty pad"; // no sound: not a row

    // Off, or another instrument playing: no kit rows
    sources.setInstrumentSource (velmora::processor::InstrumentSource::kit);
    // Set outright, so the result does not depend on the setting's default. The kit already plays
    // here, which leaves the setting alone to keep its rows away.
    getAppSettings().setBool ("kitLabelsRoll", false);
    editor->runTimerTick();
    EXPECT_EQ (rows.count (36), 0u);

    getAppSettings().setBool ("kitLabelsRoll", true);
    editor->runTimerTick();
    // An ASSERT, because indexing a map with an absent key adds that key: rows[36] would otherwise
    // put a row into the very table being checked.
    ASSERT_EQ (rows.count (36), 1u);
    EXPECT_EQ (rows[36].customName, "Kick");
    EXPECT_EQ (rows[36].colour, 0xffff0000u);
    EXPECT_EQ (rows[38].customName, "Snare");
    EXPECT_EQ (rows.count (40), 0u);

    // A renamed pad follows at the next tick
    sources.getKitPlayer().getPad (0).name = "Big Kick";
    editor->runTimerTick();
    EXPECT_EQ (rows[36].customName, "Big Kick");

    // Another instrument takes the kit's rows away
    sources.setInstrumentSource (velmora::processor::InstrumentSource::builtInSynth);
    editor->runTimerTick();
    EXPECT_EQ (rows.count (36), 0u);
    EXPECT_EQ (rows.count (38), 0u);
}

TEST_F (EditorKitRowsTest, ReadPadsTakesOnlyPadsWithASound)
{
    auto& sources = processor.getEditorSide().getSoundSources();
    sources.setInstrumentSource (velmora::processor::InstrumentSource::kit);
    // The only pad with a sound is the one at index 3, and its colour is 0. The list read back has
    // it at index 0, since pads without a sound leave no gaps.
    giveKitPadASound (sources.getKitPlayer(), 3, 42, "Hat", 0);

    const auto pads = EditorKitRows::readPads (sources, true);
    ASSERT_EQ (pads.size(), 1u);
    EXPECT_EQ (pads[0].note, 42);
    EXPECT_EQ (pads[0].name, "Hat");
    EXPECT_EQ (pads[0].colour, RowSetting::defaultColour) << "a pad without a colour gives the rows' default";
    // The kit still plays and the pad still has its sound; the false flag alone empties the list.
    EXPECT_TRUE (EditorKitRows::readPads (sources, false).empty());
}

TEST_F (EditorKitRowsTest, TheKitPanelColoursTheRollsNotesByPadInOneUndoStep)
{
    auto& sources = processor.getEditorSide().getSoundSources();
    auto& roll = editor->getPianoRoll();
    auto* store = roll.getWorkingCopy().getStore();
    ASSERT_NE (store, nullptr);
    sources.setInstrumentSource (velmora::processor::InstrumentSource::kit);
    giveKitPadASound (sources.getKitPlayer(), 0, 36, "Kick", 0xffff0000);
    giveKitPadASound (sources.getKitPlayer(), 1, 38, "Snare", 0xff0000ff);

    // Pitches 36 and 38 match the two pads with a sound, while 50 matches neither and must keep
    // its look.
    const int kick = NoteEdits::addNoteAt (*store, 36, 0.0, 1.0);
    const int snare = NoteEdits::addNoteAt (*store, 38, 1.0, 1.0);
    const int plain = NoteEdits::addNoteAt (*store, 50, 2.0, 1.0);
    // Adding the notes may leave undo steps of its own. They are dropped here so that canUndo
    // further down speaks only of the colouring.
    store->clearUndoHistory();
    // The notes went straight into the store, so the roll's working copy has to be brought level
    // before its notes are coloured and read.
    roll.getWorkingCopy().syncNotesFromStore();

    auto& kitPanel = editor->getSoundPage().builtInKitPanel;
    ASSERT_TRUE (kitPanel.onColourNotesByPad != nullptr) << "the editor colours its roll";
    kitPanel.onColourNotesByPad();

    // Gives 0 for a note without custom colours and 1 for an id that is not there, so a lost note
    // cannot pass for an uncoloured one.
    const auto colourOf = [&roll] (int id) -> std::uint32_t
    {
        for (const auto& n : roll.getWorkingCopy().notes)
            if (n.id == id)
                return n.customColours ? n.colourTop : 0u;

        return 1u;
    };

    EXPECT_EQ (colourOf (kick), 0xffff0000u) << "the working copy shows the new colours at once";
    EXPECT_EQ (colourOf (snare), 0xff0000ffu);
    EXPECT_EQ (colourOf (plain), 0u);

    store->undo();
    // Two notes were coloured, so a step for each would leave one still to undo here.
    EXPECT_FALSE (store->canUndo()) << "one undo step";
    EXPECT_FALSE (NoteEdits::findNote (*store, kick)->customColours);

    // Another instrument playing: nothing changes and no step is taken
    store->clearUndoHistory();
    sources.setInstrumentSource (velmora::processor::InstrumentSource::builtInSynth);
    // The result is the number of notes coloured. The pads still have their sounds, so only the
    // change of instrument makes it 0.
    EXPECT_EQ (EditorKitRows::colourNotesByPad (sources, roll), 0);
    EXPECT_FALSE (store->canUndo());
}
