#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"
#include "support/TestSupport.h"

#include "model/notes/text/NotesXml.h"
#include "processor/plugin/sides/TriggerDialogHost.h"
#include "processor/plugin/triggers/TriggerCuesXml.h"
#include "processor/plugin/triggers/TriggerModRoutesXml.h"
#include "ui/midi/MidiTriggerDialog.h"
#include "ui/midi/TriggerModMatrix.h"
#include "ui/midi/TriggerRows.h"

#include <vector>

using testsupport::PluginFormatKind;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace triggermodhostingtest
{
// The built VST3 in trigger mode: the cue the trigger window adds (key 48 over a ruler selection) fires over a
// pattern note when its key arrives and plays the note (read back by python3-mido), and a velocity -> pressure
// route made with the MOD MATRIX rows' presses sets the note's pressure from the key's velocity.
namespace
{
constexpr double trigSampleRate = 48000.0;
constexpr int trigBlockSize = 256;
constexpr double trigSamplesPerBeat = trigSampleRate * 60.0 / 120.0;

/** The route list the rows edit, as the processor's trigger side holds it. */
struct TrigRoutesHost : velmora::processor::TriggerDialogHost
{
    std::vector<velmora::processor::TriggerModRoute> list;
    std::vector<velmora::processor::TriggerModRoute>* getTriggerModRoutes() override { return &list; }
    bool isModMatrixOpen() const override { return true; }
};

/** Velocity -> Pressure, OVR, made as a user makes it: "+ ADD ROUTE", the target menu's Pressure, the OVR half. */
std::vector<velmora::processor::TriggerModRoute> trigVelocityToPressureRoutes()
{
    TrigRoutesHost host;
    juce::Component window;
    window.setSize (400, 500);
    velmora::ui::TriggerModMatrix::Window w;
    w.component = &window;
    w.getHost = [&host] { return &host; };
    velmora::ui::TriggerModMatrix rows (std::move (w));

    rows.layoutRoutes (200.0f, 400.0f);
    EXPECT_TRUE (rows.pressAt (rows.getAddRouteArea().getCentre(), false));
    rows.layoutRoutes (200.0f, 400.0f);
    rows.handleTargetMenuResult (0, 3);
    const auto sw = rows.getRouteAreas()[0].mode;
    EXPECT_TRUE (rows.pressAt ({ sw.getX() + 4.0f, sw.getCentreY() }, false));
    return host.list;
}

/** The cue the trigger window's "+ ADD TRIGGER" makes over a ruler selection of beats 0..4: key 48, "Trigger 1",
    SYNC Auto, START 0, END 4.
*/
velmora::processor::TriggerCue trigWindowCue()
{
    velmora::ui::MidiTriggerDialog window;
    window.getSelectionRange = [] { return std::pair<double, double> (0.0, 4.0); };
    window.getRows().addTrigger();
    EXPECT_EQ (window.triggers.size(), 1u);
    return window.triggers.empty() ? velmora::processor::TriggerCue() : window.triggers[0];
}

std::unique_ptr<juce::AudioPluginInstance> trigLoadVelmora()
{
    juce::String error;
    auto instance = testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", trigSampleRate,
                                                  trigBlockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

/** Gives the instance a note of pitch 64 (beats 0..2, no pressure curve), trigger mode, the cue and the routes
    through its saved state, as a host restoring a project does.
*/
bool trigLoadTriggerState (juce::AudioPluginInstance& instance,
                           const std::vector<velmora::processor::TriggerModRoute>& routes)
{
    juce::MemoryBlock saved;
    instance.getStateInformation (saved);
    auto inner = testsupport::unwrapPluginState (PluginFormatKind::vst3, saved);

    if (inner == nullptr)
        return false;

    inner->setAttribute ("playbackMode", 1);
    inner->setAttribute ("triggerEnabled", 1);

    if (auto* old = inner->getChildByName ("Notes"))
        inner->removeChildElement (old, true);

    if (auto* old = inner->getChildByName ("TriggerCues"))
        inner->removeChildElement (old, true);

    velmora::model::NoteData note;
    note.id = 1;
    note.pitch = 64;
    note.start = 0.0;
    note.length = 2.0;
    note.velocity = 90;
    inner->createNewChildElement ("Notes")->addChildElement (velmora::model::noteToXml (note).release());
    inner->addChildElement (velmora::processor::writeTriggerCuesXml ({ trigWindowCue() }, nullptr).release());
    velmora::processor::writeTriggerModRoutes (routes, *inner);

    const auto edited = testsupport::rewrapPluginState (PluginFormatKind::vst3, saved, *inner);
    instance.setStateInformation (edited.getData(), (int) edited.getSize());
    return true;
}

/** Runs two beats with no transport: key 48 goes down at velocity in the first block. The MIDI put out. */
juce::MidiMessageSequence trigPlayKey (juce::AudioPluginInstance& instance, int velocity)
{
    instance.prepareToPlay (trigSampleRate, trigBlockSize);
    juce::AudioBuffer<float> buffer (juce::jmax (2, instance.getTotalNumOutputChannels()), trigBlockSize);
    juce::MidiMessageSequence played;
    juce::int64 clock = 0;

    for (int block = 0; block < (int) (2.0 * trigSamplesPerBeat) / trigBlockSize; ++block, clock += trigBlockSize)
    {
        buffer.clear();
        juce::MidiBuffer midi;

        // a few blocks of silence first: the cue must wait for its key
        if (block == 8)
            midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) velocity), 0);

        instance.processBlock (buffer, midi);

        for (const auto meta : midi)
            played.addEvent (juce::MidiMessage (meta.getMessage(),
                                                (double) (clock + meta.samplePosition) / trigSamplesPerBeat * 960.0));
    }

    instance.releaseResources();
    return played;
}

/** What python3-mido reads of a capture: "first=<tick of the first note-on of 64> ons=<count> pressure=<the
    channel pressure values sent, in order of size, "-" none>".
*/
juce::String trigReadByMido (const juce::File& file)
{
    const char* script = R"PY(
import sys, mido
first, ons, pressures, now = -1, 0, set(), 0
for track in mido.MidiFile(sys.argv[1]).tracks:
    now = 0
    for m in track:
        now += m.time
        if m.type == 'note_on' and m.velocity > 0 and m.note == 64:
            ons += 1
            if first < 0:
                first = now
        elif m.type == 'aftertouch':
            pressures.add(m.value)
print('first=%d ons=%d pressure=%s' % (first, ons, ','.join(str(p) for p in sorted(pressures)) or '-'))
)PY";

    return testsupport::runMidoScript (script, file);
}

juce::String trigRun (const std::vector<velmora::processor::TriggerModRoute>& routes, int velocity,
                      const juce::String& name)
{
    auto instance = trigLoadVelmora();

    if (instance == nullptr)
        return "not loaded";

    if (! trigLoadTriggerState (*instance, routes))
        return "no state";

    // the read's cues and routes are taken over on the plug-in's message thread
    if (! testsupport::flushBuiltVst3MessageThread ("Velmora", "Velmora", trigSampleRate, trigBlockSize))
        return "message thread not reached";

    const auto played = trigPlayKey (*instance, velocity);
    testsupport::TemporaryFolder temporary;
    const auto file = temporary.folder.getChildFile (name);

    if (! testsupport::writeMidiCapture (file, played))
        return "not written";

    return trigReadByMido (file);
}

/** The tick of the cue's first note-on: the key went down at block 8, the note follows one sample later. */
const int trigKeyTick = juce::roundToInt ((8.0 * trigBlockSize + 1.0) / trigSamplesPerBeat * 960.0);
} // namespace

TEST (TriggerModHosting, ACueFiresOnItsKeyAndAVelocityToPressureRouteSetsThePressure)
{
    const auto routes = trigVelocityToPressureRoutes();
    ASSERT_EQ (routes.size(), 1u);
    ASSERT_EQ (routes[0].source, 6);
    ASSERT_EQ (routes[0].target, 2);
    ASSERT_TRUE (routes[0].override);
    ASSERT_DOUBLE_EQ (routes[0].outMax, 127.0);

    // Without a route the cue plays its note from the key on (not before), with the pressure it drew (full)
    const auto plain = trigRun ({}, 100, "trigger-plain.mid");
    EXPECT_EQ (plain, "first=" + juce::String (trigKeyTick) + " ons=1 pressure=127") << plain;

    // With the route the key's velocity is the note's pressure from its first message on
    const auto hard = trigRun (routes, 100, "trigger-hard.mid");
    EXPECT_EQ (hard, "first=" + juce::String (trigKeyTick) + " ons=1 pressure=100") << hard;
    const auto soft = trigRun (routes, 40, "trigger-soft.mid");
    EXPECT_EQ (soft, "first=" + juce::String (trigKeyTick) + " ons=1 pressure=40") << soft;
}
} // namespace triggermodhostingtest
