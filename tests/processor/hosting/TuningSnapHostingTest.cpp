#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"

#include "support/TestSupport.h"

#include "model/tuning/TuningLibrary.h"

using namespace velmora::model;

using testsupport::PluginFormatKind;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace tuningsnaphostingtest
{
// A state whose E was retuned by Tuning Snap (5-Limit Major, root from the bass, over C-E-G) plays through the
// built VST3: python3-mido reads the E's per-note bend as 5/4 above C, 13.69 cents flat, within one bend step.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

NoteData chordNote (int id, int pitch, double offset)
{
    NoteData n;
    n.id = id;
    n.pitch = pitch;
    n.start = 1.0;
    n.length = 1.0;
    n.velocity = 100;

    if (offset != 0.0)
    {
        n.pitchPoints.emplace_back (0.0, offset);
        n.pitchPoints.emplace_back (1.0, offset);
    }

    return n;
}

/** The E's bend in cents, from the last bend on its channel at or before its note-on, by python3-mido. */
juce::String eBendReadByMido (const juce::File& file)
{
    const char* script = R"PY(
import sys, mido
bends, found = {}, None
for track in mido.MidiFile(sys.argv[1]).tracks:
    for m in track:
        if m.type == 'pitchwheel':
            bends[m.channel] = m.pitch
        elif m.type == 'note_on' and m.velocity > 0 and m.note == 64 and found is None:
            found = bends.get(m.channel, 0)
if found is None:
    print('no E')
else:
    cents = found * 48 * 100.0 / 8192.0
    step = 48 * 100.0 / 8192.0
    print('ok' if abs(cents + 13.686) <= step else 'E bends %.3f cents' % cents)
)PY";

    return testsupport::runMidoScript (script, file);
}
} // namespace

TEST (TuningSnapHosting, ARetunedThirdPlaysItsJustBendThroughTheVst3)
{
    juce::String error;
    auto instance =
        testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", sampleRate, blockSize, error);
    ASSERT_NE (instance, nullptr) << error;

    const int fiveLimit = findTuningIndexByName (builtInTunings(), {}, "5-Limit Major");
    ASSERT_GE (fiveLimit, 0);
    ASSERT_FALSE (testsupport::loadNotesThroughState (
                      *instance, PluginFormatKind::vst3,
                      { { "tuneSnapOn", 1 }, { "tuneSnapIdx", fiveLimit }, { "tuneRootSrc", 0 } },
                      { chordNote (1, 60, 0.0), chordNote (2, 64, -0.136863), chordNote (3, 67, 0.019550) })
                      .isEmpty());

    const auto played = testsupport::playAndCaptureMidi (*instance, sampleRate, blockSize, 2.5);

    testsupport::TemporaryFolder temporary;
    const auto file = temporary.folder.getChildFile ("vst3-just-third.mid");
    ASSERT_TRUE (testsupport::writeMidiCapture (file, played));
    EXPECT_EQ (eBendReadByMido (file), "ok");
}
} // namespace tuningsnaphostingtest
