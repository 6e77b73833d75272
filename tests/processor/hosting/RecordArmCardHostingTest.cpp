#include <gtest/gtest.h>

#include "support/BuiltVelmoraPlugin.h"
#include "support/HostedPluginFixture.h"
#include "support/TestSupport.h"

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "model/notes/text/NotesXml.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace velmora::model;
using testsupport::PluginFormatKind;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace recordarmcardhostingtest
{
namespace
{
constexpr double armCardSampleRate = 48000.0;
constexpr int armCardBlockSize = 256;
constexpr double armCardBeatsPerBlock = armCardBlockSize / armCardSampleRate * 2.0; // 120 BPM

/** The played take as python3-mido writes it (960 ticks a beat, 120 BPM): three MPE notes, each on a member
    channel of its own (2, 3, 4), starting at beats 0.5, 1.5 and 2.5 and lasting 0.75 beat, each with a
    rising pitch bend (up to 2 semitones at a 48 semitone range), a rising CC 74 and a channel pressure swell. */
const char* const armCardTakeScript = R"PY(
import sys, mido
song = mido.MidiFile(ticks_per_beat=960)
track = mido.MidiTrack()
song.tracks.append(track)
track.append(mido.MetaMessage('set_tempo', tempo=500000, time=0))
events = []
for k, (note, start) in enumerate([(60, 0.5), (64, 1.5), (67, 2.5)]):
    channel = 1 + k
    on = int(start * 960)
    events.append((on, 0, mido.Message('note_on', channel=channel, note=note, velocity=100)))
    for step in range(1, 9):
        at = on + step * 72
        events.append((at, 1, mido.Message('pitchwheel', channel=channel, pitch=int(341 * step / 8))))
        events.append((at, 1, mido.Message('control_change', channel=channel, control=74, value=40 + 7 * step)))
        events.append((at, 1, mido.Message('aftertouch', channel=channel, value=30 + 10 * step)))
    events.append((on + 720, 2, mido.Message('note_off', channel=channel, note=note, velocity=64)))
events.sort(key=lambda e: (e[0], e[1]))
now = 0
for at, _, message in events:
    track.append(message.copy(time=at - now))
    now = at
song.save(sys.argv[1])
print('ok %d events' % len(events))
)PY";

void runArmCardXdotool (const juce::StringArray& arguments)
{
    juce::ChildProcess process;
    auto command = arguments;
    command.insert (0, "/usr/bin/xdotool");

    if (process.start (command))
        process.waitForProcessToFinish (5000);
}

void pumpArmCard (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

void clickArmCard (juce::Point<int> at, int button = 1)
{
    runArmCardXdotool (
        { "mousemove", juce::String (at.x), juce::String (at.y), "sleep", "0.3", "click", juce::String (button) });
    pumpArmCard (500);
}

/** The runs of columns holding the header's light glyphs (rows 20 to 40, right of its first third) of an editor
    at that place, as "left-right", read from the screen's picture by the journeys' picture reader. */
juce::StringArray headerArmCardGlyphs (juce::Point<int> editorAt, int editorWidth)
{
    const juce::TemporaryFile shot (".xwd");
    juce::ChildProcess dump, reader;

    if (! dump.start (
            juce::StringArray { "/usr/bin/xwd", "-root", "-silent", "-out", shot.getFile().getFullPathName() })
        || ! dump.waitForProcessToFinish (10000))
        return {};

    const auto script = testsupport::sourceFolder().getChildFile ("tests/scripts/standalone-picture.py");

    if (! reader.start (juce::StringArray {
            "/usr/bin/python3", "-c",
            "import subprocess, sys\nsys.exit(subprocess.run(sys.argv[2:], stdin=open(sys.argv[1], 'rb')).returncode)",
            shot.getFile().getFullPathName(), "/usr/bin/python3", script.getFullPathName(), "glyphs",
            juce::String (editorAt.y + 20), juce::String (editorAt.y + 40), juce::String (editorAt.x + editorWidth / 3),
            juce::String (editorAt.x + editorWidth) }))
        return {};

    auto runs = juce::StringArray::fromTokens (reader.readAllProcessOutput(), " \n", {});
    runs.removeEmptyStrings();
    return runs;
}

/** What the roll's paint probe (Ctrl+Shift+Alt click) reports at a point of the screen; empty when it wrote no
    report. */
juce::String probeArmCard (juce::Point<int> at)
{
    const auto file = velmora::engine::getUserDocumentsFolder().getChildFile ("paint_probe.txt");
    file.deleteFile();
    runArmCardXdotool ({ "mousemove",
                         juce::String (at.x),
                         juce::String (at.y),
                         "sleep",
                         "0.3",
                         "keydown",
                         "ctrl",
                         "keydown",
                         "shift",
                         "keydown",
                         "alt",
                         "sleep",
                         "0.1",
                         "click",
                         "1",
                         "sleep",
                         "0.1",
                         "keyup",
                         "alt",
                         "keyup",
                         "shift",
                         "keyup",
                         "ctrl" });

    for (int wait = 0; wait < 40 && ! file.existsAsFile(); ++wait)
        pumpArmCard (100);

    pumpArmCard (200);
    return file.loadFileAsString();
}

/** The probe report's second line: "roll point X, Y   roll size WxH   headerHeight HH   grid ...". */
struct ArmCardRollGeometry
{
    juce::Point<int> origin; ///< the roll's top left on the screen
    int width = 0, height = 0, headerHeight = 0;
};

bool readArmCardGeometry (const juce::String& report, juce::Point<int> probedAt, ArmCardRollGeometry& geometry)
{
    const auto line = juce::StringArray::fromLines (report)[1];

    if (! line.startsWith ("roll point "))
        return false;

    const auto point =
        line.fromFirstOccurrenceOf ("roll point ", false, false).upToFirstOccurrenceOf ("   ", false, false);
    const auto size =
        line.fromFirstOccurrenceOf ("roll size ", false, false).upToFirstOccurrenceOf ("   ", false, false);
    const int px = point.upToFirstOccurrenceOf (",", false, false).trim().getIntValue();
    const int py = point.fromFirstOccurrenceOf (",", false, false).trim().getIntValue();
    geometry.origin = probedAt - juce::Point<int> (px, py);
    geometry.width = size.upToFirstOccurrenceOf ("x", false, false).getIntValue();
    geometry.height = size.fromFirstOccurrenceOf ("x", false, false).getIntValue();
    geometry.headerHeight = line.fromFirstOccurrenceOf ("headerHeight ", false, false)
                                .upToFirstOccurrenceOf (" ", false, false)
                                .getIntValue();
    return geometry.width > 0 && geometry.height > 0;
}

/** Where a centred card of that size lies along a roll of span (4 px clear of its edges). */
int centredArmCardPlace (int span, int size)
{
    const int v = (span - size) / 2;
    return v < 4 ? 4 : std::min (v, std::max (span - size - 4, 4));
}

/** A timed message of the take, at its sample from the take's start. */
struct ArmCardEvent
{
    juce::MidiMessage message;
    juce::int64 sample = 0;
};

std::vector<ArmCardEvent> readArmCardTake (const juce::File& file)
{
    juce::FileInputStream in (file);
    juce::MidiFile song;

    if (! in.openedOk() || ! song.readFrom (in))
        return {};

    song.convertTimestampTicksToSeconds();
    std::vector<ArmCardEvent> events;

    for (int t = 0; t < song.getNumTracks(); ++t)
        for (const auto* held : *song.getTrack (t))
            if (! held->message.isMetaEvent())
                events.push_back (
                    { held->message, (juce::int64) std::llround (held->message.getTimeStamp() * armCardSampleRate) });

    std::stable_sort (events.begin(), events.end(),
                      [] (const ArmCardEvent& a, const ArmCardEvent& b) { return a.sample < b.sample; });
    return events;
}

bool hasPlayedCurve (const CurvePointList& points, double flat)
{
    return std::any_of (points.begin(), points.end(),
                        [flat] (const CurvePoint& p) { return std::abs (p.value - flat) > 1.0e-3; });
}
} // namespace

// The built VST3 in JUCE's host with its editor on a virtual display, set up through the editor as a musician
// would (xdotool clicks into the plug-in's own window, whose components the host cannot reach): the header's
// Record arms recording; a left click on the roll's "REC ARMED" pill opens the record-arm card, where Pressure is
// unticked; a right click opens "Recording", where "+" of "Record timing offset" is pressed ten times (+50 ms).
// python3-mido writes an MPE take with pitch bend, CC 74 and channel pressure, which the host plays into the
// plug-in block by block while its transport plays and records. The saved notes carry pitch and slide curves and
// no pressure, and start 50 ms (0.1 beat at 120 BPM) after the take's notes.
TEST (RecordArmCardHosting, AnUntickedPressureAndATimingOffsetShapeAMidoTake)
{
    if (std::getenv ("DISPLAY") == nullptr || ! juce::File ("/usr/bin/xdotool").existsAsFile())
        GTEST_SKIP() << "the editor needs a display and xdotool";

    if (! testsupport::runsInChild ("VELMORA_RECORD_ARM_CARD_CHILD",
                                    "RecordArmCardHosting.AnUntickedPressureAndATimingOffsetShapeAMidoTake"))
        return;

    const juce::TemporaryFile takeFile (".mid");
    const auto written = testsupport::runMidoScript (armCardTakeScript, takeFile.getFile());
    ASSERT_TRUE (written.startsWith ("ok")) << written;
    const auto take = readArmCardTake (takeFile.getFile());
    ASSERT_FALSE (take.empty()) << "the mido take could not be read";
    ASSERT_EQ (
        std::count_if (take.begin(), take.end(), [] (const ArmCardEvent& e) { return e.message.isChannelPressure(); }),
        24)
        << "the take plays channel pressure";

    // Settings the plug-in reads when it loads: plain scale, the Recording card's default layout, no count-in and
    // no vibrato-to-LFO conversion, no offset yet
    auto& settings = velmora::engine::getAppSettings();
    settings.setInt ("uiScalePlugin", 100);
    settings.setBool ("uiScaleChosen", true);
    settings.setBool ("viewTipDismissed", true);
    settings.setBool ("pillCalloutDismissed", true);
    settings.setInt ("recordOffsetMs", 0);
    settings.setBool ("recordCountIn", false);
    settings.setBool ("recordCaptureLFOs", false);
    settings.setBool ("mpeHighSampleRecording", false);
    settings.setInt ("recordSimplifyMode", 0);

    testsupport::BuiltVelmoraPlugin host (armCardSampleRate, armCardBlockSize);
    ASSERT_NE (host.plugin, nullptr);
    auto& instance = *host.plugin;
    host.playHead.sampleRate = armCardSampleRate;
    host.playHead.playing = false;

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    pumpArmCard (1500);
    const auto screen = editor->getScreenPosition();

    // The header's Record (the transport group's fourth glyph right of the header's first third) arms recording
    const auto glyphs = headerArmCardGlyphs (screen, editor->getWidth());
    ASSERT_GE (glyphs.size(), 4) << "the header's glyphs: " << glyphs.joinIntoString (" ");
    const auto record = glyphs[3];
    clickArmCard ({ (record.upToFirstOccurrenceOf ("-", false, false).getIntValue()
                     + record.fromFirstOccurrenceOf ("-", false, false).getIntValue())
                        / 2,
                    screen.y + 24 });

    // The roll's geometry from its paint probe, then the pill at its top right below the roll's header
    const auto probedAt = screen + juce::Point<int> (editor->getWidth() / 2, editor->getHeight() / 2);
    ArmCardRollGeometry roll;
    ASSERT_TRUE (readArmCardGeometry (probeArmCard (probedAt), probedAt, roll)) << "no roll under the probe";
    const auto inRoll = [&roll] (int x, int y) { return roll.origin + juce::Point<int> (x, y); };
    const auto pill = inRoll (roll.width - 145, roll.headerHeight + 23);
    const auto pillReport = probeArmCard (pill);
    ASSERT_TRUE (pillReport.contains ("* REC ARMED pill")) << "Record did not show the pill:\n" << pillReport;

    // The record-arm card hangs below the pill (250 wide, its right edge at the pill's): Notes, Pitch bend, then
    // Pressure, 20 px rows under its 29 px title
    clickArmCard (pill);
    const auto pressureRow = inRoll (roll.width - 200, roll.headerHeight + 42 + 29 + 2 * 20 + 10);
    const auto cardReport = probeArmCard (pressureRow);
    ASSERT_TRUE (cardReport.contains ("* drawRecArmPanel")) << "no record-arm card below the pill:\n" << cardReport;
    clickArmCard (pressureRow);
    clickArmCard (pill); // closes the card

    // "Recording" (736 x 654 with these settings, centred over the roll): "+" of "Record timing offset" sits
    // 699, 435 into it, Done 664, 612
    clickArmCard (pill, 3);
    pumpArmCard (500);
    const juce::Point<int> card (centredArmCardPlace (roll.width, 736), centredArmCardPlace (roll.height, 654));
    const auto plus = inRoll (card.x + 699, card.y + 435);
    const auto plusReport = probeArmCard (plus);
    ASSERT_TRUE (plusReport.contains ("* drawMpeRecordModal")) << "no Recording card:\n" << plusReport;

    for (int step = 0; step < 10; ++step)
        clickArmCard (plus);

    clickArmCard (inRoll (card.x + 664, card.y + 612));
    EXPECT_EQ ((int) juce::JSON::parse (settings.getSettingsFile()).getProperty ("recordOffsetMs", {}), 50)
        << "the card saved the offset";

    // The host plays and records the take block by block, from the timeline's start, then stops
    std::atomic<bool> playing { true }, running { true };
    std::atomic<int> blocksPlayed { 0 };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (host.channelCount(), armCardBlockSize);
            size_t next = 0;
            juce::int64 at = 0;

            while (running.load())
            {
                host.playHead.playing = host.playHead.recording = playing.load();
                buffer.clear();
                juce::MidiBuffer midi;

                if (host.playHead.playing)
                {
                    for (; next < take.size() && take[next].sample < at + armCardBlockSize; ++next)
                        midi.addEvent (take[next].message, (int) (take[next].sample - at));

                    at += armCardBlockSize;
                    blocksPlayed = blocksPlayed.load() + 1;
                }

                instance.processBlock (buffer, midi);

                if (host.playHead.playing)
                    host.playHead.advance (armCardBlockSize);

                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        });

    while (blocksPlayed.load() * armCardBeatsPerBlock < 4.0)
        pumpArmCard (50);

    playing = false;
    pumpArmCard (1000);
    running = false;
    audio.join();

    editor->setVisible (false);
    editor.reset();
    pumpArmCard (100);

    const auto saved = host.saved();
    ASSERT_NE (saved, nullptr);
    auto notes = notesFromXml (saved->getChildByName ("Notes"));
    notes.erase (std::remove_if (notes.begin(), notes.end(), [] (const NoteData& n) { return n.ghosted; }),
                 notes.end());
    std::sort (notes.begin(), notes.end(), [] (const NoteData& a, const NoteData& b) { return a.start < b.start; });
    ASSERT_EQ (notes.size(), 3u) << "the take's three notes were recorded";

    const int pitches[3] = { 60, 64, 67 };
    const double starts[3] = { 0.5, 1.5, 2.5 };

    for (size_t k = 0; k < 3; ++k)
    {
        SCOPED_TRACE (pitches[k]);
        const auto& note = notes[k];
        EXPECT_EQ (note.pitch, pitches[k]);
        EXPECT_NEAR (note.start, starts[k] + 0.1, 0.005) << "+50 ms is 0.1 beat later at 120 BPM";
        EXPECT_TRUE (hasPlayedCurve (note.pitchPoints, 0.0)) << "the bend is kept as a pitch curve";
        EXPECT_TRUE (hasPlayedCurve (note.slidePoints, 0.5)) << "CC 74 is kept as a slide curve";
        EXPECT_FALSE (hasPlayedCurve (note.pressurePoints, 1.0)) << "pressure was not armed";
    }

    instance.releaseResources();
}
} // namespace recordarmcardhostingtest
