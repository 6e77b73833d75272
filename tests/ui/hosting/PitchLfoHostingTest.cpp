#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"

#include "model/notes/sequence/NoteSequence.h"
#include "support/TestSupport.h"

#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/tools/LFODialog.h"

using namespace velmora::ui;

using testsupport::PluginFormatKind;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace pitchlfohostingtest
{
// A 4-cycle pitch LFO laid on a note through the roll's LFO window and APPLY plays through the built VST3:
// python3-mido counts 4 bend peaks on the note's channel while it sounds.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

juce::String bendPeaksReadByMido (const juce::File& file)
{
    const char* script = R"PY(
import sys, mido
channel, bends, on = None, [], False
for track in mido.MidiFile(sys.argv[1]).tracks:
    for m in track:
        if m.type == 'note_on' and m.velocity > 0 and m.note == 60:
            channel, on = m.channel, True
        elif (m.type == 'note_off' or (m.type == 'note_on' and m.velocity == 0)) and m.note == 60:
            on = False
        elif m.type == 'pitchwheel' and on and m.channel == channel:
            if not bends or bends[-1] != m.pitch:
                bends.append(m.pitch)
if len(bends) < 8:
    print('only %d bends' % len(bends))
else:
    top, low = max(bends), min(bends)
    high = low + (top - low) * 0.75
    peaks = sum(1 for i in range(1, len(bends) - 1)
                if bends[i - 1] < bends[i] > bends[i + 1] and bends[i] >= high)
    print(peaks)
)PY";

    return testsupport::runMidoScript (script, file);
}
} // namespace

TEST (PitchLfoHosting, AFourCycleLfoAppliedInTheRollPlaysFourBendPeaks)
{
    // The roll lays the LFO: a 4-beat note, its pitch from t 0 to t 1, 4 cycles of 2 semitones
    NoteSequence store;
    NoteData note;
    note.pitch = 60;
    note.start = 1.0;
    note.length = 4.0;
    note.velocity = 100;
    note.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.0) };
    const int id = store.addNote (note);

    {
        PianoRollEditor roll (store);
        roll.setSize (1046, 588);
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getTools().getPitchLfoBinding().showLfoDialog (id, 0, 1);
        auto* window = roll.getToolWindows().lfoDialog.get();
        ASSERT_NE (window, nullptr);
        window->setCyclesValue (4.0);
        window->setDepthValue (2.0);
        window->onApply();
    }

    const auto notes = store.copyNotes();
    ASSERT_EQ (notes.size(), 1u);
    ASSERT_EQ (notes[0].lfos.size(), 1u);
    ASSERT_DOUBLE_EQ (notes[0].lfos[0].cycles, 4.0);

    juce::String error;
    auto instance =
        testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", sampleRate, blockSize, error);
    ASSERT_NE (instance, nullptr) << error;
    ASSERT_FALSE (testsupport::loadNotesThroughState (*instance, PluginFormatKind::vst3, {}, notes).isEmpty());

    const auto played = testsupport::playAndCaptureMidi (*instance, sampleRate, blockSize, 5.5);

    testsupport::TemporaryFolder temporary;
    const auto file = temporary.folder.getChildFile ("vst3-pitch-lfo.mid");
    ASSERT_TRUE (testsupport::writeMidiCapture (file, played));
    EXPECT_EQ (bendPeaksReadByMido (file), "4");
}
} // namespace pitchlfohostingtest
