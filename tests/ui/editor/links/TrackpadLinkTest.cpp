// The editor's side of the trackpad, in a real editor: the panel opens on the current layout (the file in the app-data
// folder, or the built-in one for the instrument), every committed edit rewrites "Trackpad layout.json" once and a
// fresh editor opens on it, the engine follows the bend range, the keyboard notes' channels, the roll's key and the
// Kit, PLAY's start request changes nothing without a touchpad, the close button closes from a posted message, and the
// engine's MIDI reaches the processor's trackpad ring. The painted hint line tells the user when there is no
// touchpad or it cannot be opened; a touchpad's recorded fingers reach the engine and, once PLAY is on, the ring.

#include "ui/editor/shell/EditorTestSupport.h"

#include "engine/instruments/sampler/KitPlayer.h"
#include "engine/notes/InstanceSettings.h"
#include "engine/notes/SpscRing.h"
#include "model/tuning/ScaleType.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/InstrumentSource.h"
#include "processor/plugin/shell/SoundSources.h"
#include "support/GlyphAudit.h"
#include "ui/editor/links/TrackpadLink.h"
#include "ui/media/trackpad/TrackpadPanel.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/commands/RollComputerKeyboard.h"
#include "ui/roll/view/RollKeyScale.h"

#include <cerrno>

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace velmora::ui;
using namespace editortest;
namespace tplink = velmora::model::trackpad;

namespace
{
/** While it lives, this thread reads files as their modes say even when run as root (the capabilities that pass
    over file modes are dropped from its effective set and given back at the end), as an ordinary user does.
*/
struct FileModesApply
{
    FileModesApply()
    {
        header.version = _LINUX_CAPABILITY_VERSION_3;
        held = ::syscall (SYS_capget, &header, saved) == 0;

        if (held)
        {
            __user_cap_data_struct dropped[2] = { saved[0], saved[1] };
            dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
            held = ::syscall (SYS_capset, &header, dropped) == 0;
        }
    }

    ~FileModesApply()
    {
        if (held)
            ::syscall (SYS_capset, &header, saved);
    }

    __user_cap_header_struct header {};
    __user_cap_data_struct saved[2] {};
    bool held = false;
};

struct TrackpadLinkEditor : EditorFixture
{
    /** The touchpad is looked for in this tree (dev/input, sys/class/input), empty unless a test fills it. */
    juce::File inputRoot = temp.folder.getChildFile ("Input");

    void SetUp() override
    {
        ::setenv ("VELMORA_INPUT_TEST_ROOT", inputRoot.getFullPathName().toRawUTF8(), 1);
        EditorFixture::SetUp();
    }

    void TearDown() override
    {
        EditorFixture::TearDown();
        ::unsetenv ("VELMORA_INPUT_TEST_ROOT");
    }

    /** The panel painted as the user sees it, through a renderer that keeps the glyphs it drew. */
    bool panelShows (const juce::String& text)
    {
        juce::Image image (juce::Image::ARGB, 640, 420, true);
        testsupport::GlyphRecorder recorder (image);
        {
            juce::Graphics g (recorder);
            panel()->paint (g);
        }
        return recorder.wrote (text);
    }

    TrackpadLink& link() { return editor->getTrackpadLink(); }
    TrackpadPanel* panel() { return link().getPanel(); }
    juce::File layoutFile() const { return TrackpadLink::getTrackpadLayoutFile(); }

    static void pumpMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }

    juce::MouseEvent tpLinkEventAt (juce::Point<float> p)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, panel(), panel(), now,
                                 p, now, 1, false);
    }

    /** Drags the panel's first region by its middle to the pad point (x, y) with the mouse. */
    void dragFirstRegionTo (float x, float y)
    {
        juce::Image image (juce::Image::ARGB, 640, 420, true);
        {
            juce::Graphics g (image);
            panel()->paint (g);
        }
        const auto r = panel()->layout.regions.front().rect; // a copy: the drag moves the region
        const auto at = [] (float px, float py)
        { return juce::Point<float> (12.0f + 384.0f * px, 60.0f + 240.0f * py); };
        panel()->mouseDown (tpLinkEventAt (at (r.x + r.w * 0.3f, r.y + r.h * 0.3f)));
        panel()->mouseDrag (tpLinkEventAt (at (r.x + r.w * 0.3f + x, r.y + r.h * 0.3f + y)));
        panel()->mouseDrag (tpLinkEventAt (at (r.x + r.w * 0.3f + x * 0.5f, r.y + r.h * 0.3f + y * 0.5f)));
        panel()->mouseDrag (tpLinkEventAt (at (r.x + r.w * 0.3f + x, r.y + r.h * 0.3f + y)));
        panel()->mouseUp (tpLinkEventAt (at (r.x + r.w * 0.3f + x, r.y + r.h * 0.3f + y)));
    }
};

TEST_F (TrackpadLinkEditor, OpensOnTheBuiltInLayoutOfTheInstrument)
{
    ASSERT_FALSE (layoutFile().exists());
    processor.getSoundSources().setInstrumentSource (velmora::processor::InstrumentSource::kit);
    editor->setSize (1400, 850);
    editor->getTrackpadLink().showTrackpadPanel();
    ASSERT_NE (panel(), nullptr);
    EXPECT_EQ (panel()->layout.name, "Drum pads (Kit)");
    EXPECT_EQ (panel()->getBounds(), juce::Rectangle<int> ((1400 - 640) / 2, (850 - 420) / 2, 640, 420));
    EXPECT_EQ (panel()->getParentComponent(), editor.get());
    EXPECT_TRUE (panel()->isVisible());
    EXPECT_EQ (panel()->hintText(), TrackpadLink::hintFor (link().getTouchpadInput()));
    EXPECT_EQ (panel()->kitPadCells().size(), 16u);
    EXPECT_EQ (panel()->getRollKeyName(), "C Major (Ionian)");

    // A second request only brings it to the front.
    auto* first = panel();
    editor->getTrackpadLink().showTrackpadPanel();
    EXPECT_EQ (panel(), first);

    editor->getTrackpadLink().hideTrackpadPanel();
    EXPECT_EQ (panel(), nullptr);
    processor.getSoundSources().setInstrumentSource (velmora::processor::InstrumentSource::builtInSynth);
    editor->setSize (600, 850);
    editor->getTrackpadLink().showTrackpadPanel();
    ASSERT_NE (panel(), nullptr);
    EXPECT_EQ (panel()->layout.name, "MPE strip");
    EXPECT_EQ (panel()->getX(), 0);
}

TEST_F (TrackpadLinkEditor, EveryCommittedEditRewritesTheFileOnceAndAFreshEditorReadsIt)
{
    editor->getTrackpadLink().showTrackpadPanel();
    ASSERT_NE (panel(), nullptr);
    ASSERT_FALSE (panel()->layout.regions.empty());
    const auto before = panel()->layout.regions.front().rect;

    // A drag writes nothing until the release, then once.
    panel()->layout.regions.front().rect = { 0.0f, 0.0f, 0.5f, 0.5f };
    dragFirstRegionTo (0.25f, 0.25f);
    EXPECT_EQ (link().getLayoutWriteCount(), 1);
    ASSERT_TRUE (layoutFile().existsAsFile());
    const auto moved = panel()->layout.regions.front().rect;
    EXPECT_NE (moved, before);
    EXPECT_EQ (moved, (tplink::RegionRect { 0.25f, 0.25f, 0.5f, 0.5f }));

    // The engine plays what was committed; the file is a layout document with CR LF line ends.
    {
        const std::lock_guard<std::mutex> lock (link().getEngine().mutex);
        EXPECT_EQ (link().getEngine().layout.regions.front().rect, moved);
    }
    const auto text = layoutFile().loadFileAsString();
    EXPECT_TRUE (text.contains ("\"velmora-trackpad\""));
    EXPECT_TRUE (text.contains ("\r\n"));

    // A fresh editor opens the panel on the moved region.
    editor.reset();
    pumpMessages();
    editor = std::make_unique<VelmoraAudioProcessorEditor> (processor);
    services.install (*editor);
    editor->getTrackpadLink().showTrackpadPanel();
    ASSERT_NE (panel(), nullptr);
    EXPECT_EQ (panel()->layout.regions.front().rect, moved);
}

TEST_F (TrackpadLinkEditor, ReadsTheLayoutFileOnlyBelowOneMebibyte)
{
    tplink::Layout stage;
    stage.name = "Stage";
    stage.regions.resize (2);
    ASSERT_TRUE (layoutFile().getParentDirectory().createDirectory());

    for (const auto size : { (juce::int64) 1048575, (juce::int64) 1048576 })
    {
        auto text = tplink::trackpadLayoutText (stage);
        text += juce::String::repeatedString (" ", (int) (size - text.getNumBytesAsUTF8()));
        ASSERT_TRUE (layoutFile().replaceWithText (text, false, false, nullptr));
        ASSERT_EQ (layoutFile().getSize(), size);
        EXPECT_EQ (link().loadCurrentTrackpadLayout().name, size < 1048576 ? "Stage" : "MPE strip") << size;
    }

    ASSERT_TRUE (layoutFile().replaceWithText ("{ broken"));
    EXPECT_EQ (link().loadCurrentTrackpadLayout().name, "MPE strip");
}

TEST_F (TrackpadLinkEditor, KeepsTheEngineInStep)
{
    auto& roll = editor->getPianoRoll();
    roll.getKeyScale().setKeyAndScale (true, -1, 1, false); // B natural minor, root given as -1
    roll.getTools().getComputerKeyboard().heldKeyChannels = { { 65, 3 }, { 66, 40 } };
    processor.getSettings().midiOutputMode.store (0);
    processor.getSettings().mpePitchBendRange.store (120);
    editor->getTrackpadLink().showTrackpadPanel();
    ASSERT_NE (panel(), nullptr);
    editor->getTrackpadLink().syncTrackpad();

    auto& engine = link().getEngine();
    {
        const std::lock_guard<std::mutex> lock (engine.mutex);
        EXPECT_EQ (engine.rollKeyRoot, 11);
        EXPECT_EQ (engine.rollKeyMask, (velmora::model::ScaleType::naturalMinorMask & 0xffe) | 1);
        EXPECT_EQ (engine.bendRange, 96);
        EXPECT_EQ (engine.busyChannels, (1u << 3) | (1u << 31));
        ASSERT_EQ (engine.kitPads.size(), 16u);
    }
    EXPECT_EQ (panel()->bendRange, 120);
    EXPECT_EQ (panel()->rollKeyRoot, -1);

    // The Kit's pads reach the engine when the Kit republishes them.
    auto& kit = processor.getSoundSources().getKitPlayer();
    kit.getPad (5).note = 77;
    editor->runTimerTick();
    EXPECT_NE (link().getKitPads()[5].note, 77) << "nothing new published yet";
    kit.publishPadSnapshot();
    editor->runTimerTick();
    EXPECT_EQ (link().getKitPads()[5].note, 77);
    {
        const std::lock_guard<std::mutex> lock (engine.mutex);
        EXPECT_EQ (engine.kitPads[5].note, 77);
    }
}

TEST_F (TrackpadLinkEditor, PlayStartChangesNothingAndCloseWaitsForItsMessage)
{
    editor->getTrackpadLink().showTrackpadPanel();
    ASSERT_NE (panel(), nullptr);
    panel()->onPlayToggled (true);
    EXPECT_FALSE (panel()->playing);
    {
        const std::lock_guard<std::mutex> lock (link().getEngine().mutex);
        EXPECT_FALSE (link().getEngine().playing);
    }

    juce::Component::SafePointer<TrackpadPanel> shown (panel());
    panel()->onClose();
    EXPECT_NE (panel(), nullptr) << "not during the click";
    pumpMessages();
    EXPECT_EQ (panel(), nullptr);
    EXPECT_EQ (shown.getComponent(), nullptr);

    // Closing the editor with the panel open: hidden by the destructor, deleted after it.
    editor->getTrackpadLink().showTrackpadPanel();
    juce::Component::SafePointer<TrackpadPanel> open (panel());
    editor.reset();
    ASSERT_NE (open.getComponent(), nullptr);
    EXPECT_FALSE (open->isVisible());
    EXPECT_EQ (open->getParentComponent(), nullptr);
    pumpMessages();
    EXPECT_EQ (open.getComponent(), nullptr);
}

TEST_F (TrackpadLinkEditor, EngineMidiReachesTheTrackpadRing)
{
    editor->getTrackpadLink().showTrackpadPanel();
    auto& engine = link().getEngine();
    {
        const std::lock_guard<std::mutex> lock (engine.mutex);
        engine.playing = true;
    }

    tplink::Frame frame;
    frame.count = 1;
    frame.touches[0] = { 1, 0.5f, 0.5f, -1.0f, -1.0f };
    engine.processTouchFrame (frame);

    std::vector<juce::MidiMessage> received;
    velmora::engine::ShortMidi item;

    while (processor.getMidiIo().popTrackpadMidi (item))
        received.emplace_back (item.bytes, (int) item.size);

    ASSERT_EQ (received.size(), 4u);
    EXPECT_TRUE (received[3].isNoteOn());
    EXPECT_EQ (received[3].getNoteNumber(), 60);

    // Stopping play releases the finger: its note-off goes out.
    link().stopTrackpadPlay (false);
    ASSERT_TRUE (processor.getMidiIo().popTrackpadMidi (item));
    EXPECT_TRUE (juce::MidiMessage (item.bytes, (int) item.size).isNoteOff());
    EXPECT_EQ (link().getDroppedMidiCount(), 0);
}

// The hint line under the pad, painted: no touchpad at all, a touchpad that sysfs reports whose node cannot be opened
// (here a plain file), and one this user may not read, each named with what the user can do.
TEST_F (TrackpadLinkEditor, HintLineTellsWhyTheTouchpadIsNotRead)
{
    editor->getTrackpadLink().showTrackpadPanel();
    ASSERT_NE (panel(), nullptr);
    EXPECT_EQ (link().getTouchpadInput().getState(), TouchpadInput::State::noDevice);
    EXPECT_TRUE (panelShows ("No touchpad found: no input device here reports multitouch fingers. The panel edits "
                             "layouts."));
    EXPECT_FALSE (panelShows ("Mac-only"));
    editor->getTrackpadLink().hideTrackpadPanel();

    const auto device = inputRoot.getChildFile ("sys/class/input/event4/device");
    ASSERT_TRUE (device.getChildFile ("capabilities").createDirectory());
    ASSERT_TRUE (device.getChildFile ("capabilities/abs").replaceWithText ("660800000000003\n"));
    ASSERT_TRUE (device.getChildFile ("capabilities/key").replaceWithText ("e520 10000 0 0 0 0\n"));
    ASSERT_TRUE (device.getChildFile ("properties").replaceWithText ("5\n"));
    const auto node = inputRoot.getChildFile ("dev/input/event4");
    ASSERT_TRUE (node.getParentDirectory().createDirectory());
    ASSERT_TRUE (node.replaceWithText ("not a device"));

    editor->getTrackpadLink().showTrackpadPanel();
    ASSERT_NE (panel(), nullptr);
    EXPECT_EQ (link().getTouchpadInput().getState(), TouchpadInput::State::failed);
    EXPECT_TRUE (panelShows ("The touchpad (" + node.getFullPathName() + ") could not be opened: "
                             + link().getTouchpadInput().getErrorText() + ". The panel edits layouts."));
    panel()->onPlayToggled (true);
    EXPECT_FALSE (panel()->playing) << "nothing to play with";
    editor->getTrackpadLink().hideTrackpadPanel();

    // A touchpad node that only its owner's group may read, as a distribution gives the "input" group
    ASSERT_EQ (::chmod (node.getFullPathName().toRawUTF8(), 0), 0);
    {
        const FileModesApply modes;
        editor->getTrackpadLink().showTrackpadPanel();
    }
    ASSERT_NE (panel(), nullptr);
    EXPECT_EQ (link().getTouchpadInput().getState(), TouchpadInput::State::noPermission);
    EXPECT_TRUE (panelShows ("The touchpad (" + node.getFullPathName()
                             + ") cannot be read by this user. To allow it, add yourself to the \"input\" group "
                               "(sudo usermod -aG input $USER), then log out and in again."));
}

// Fingers recorded from a touchpad (struct input_event records through a pipe) show on the panel before PLAY and
// play once it is on: a finger's note-on reaches the processor's trackpad ring, and its lift the note-off.
TEST_F (TrackpadLinkEditor, RecordedFingersReachTheEngineAndPlayOncePlayIsOn)
{
    editor->getTrackpadLink().showTrackpadPanel();
    ASSERT_NE (panel(), nullptr);

    int fds[2] = { -1, -1 };
    ASSERT_EQ (::pipe2 (fds, O_CLOEXEC), 0);
    TouchpadAxes axes;
    axes.x = { true, 0, 1000 };
    axes.y = { true, 0, 1000 };
    auto& input = link().getTouchpadInput();
    input.openStream (fds[0], axes);
    ASSERT_EQ (input.getState(), TouchpadInput::State::reading);

    const auto send = [&fds] (std::initializer_list<std::array<int, 3>> events)
    {
        for (const auto& e : events)
        {
            input_event record {};
            record.type = (__u16) e[0];
            record.code = (__u16) e[1];
            record.value = e[2];
            ASSERT_EQ (::write (fds[1], &record, sizeof (record)), (ssize_t) sizeof (record));
        }
    };
    const auto waitFor = [] (const std::function<bool()>& done)
    {
        for (int i = 0; i < 6000 && ! done(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        return done();
    };
    auto& engine = link().getEngine();
    const auto fingers = [&engine] { return engine.getTouchSnapshots().size(); };

    // Shown before PLAY, but silent
    send ({ { EV_ABS, ABS_MT_SLOT, 0 },
            { EV_ABS, ABS_MT_TRACKING_ID, 7 },
            { EV_ABS, ABS_MT_POSITION_X, 500 },
            { EV_ABS, ABS_MT_POSITION_Y, 500 },
            { EV_SYN, SYN_REPORT, 0 } });
    ASSERT_TRUE (waitFor ([&] { return fingers() == 1; }));
    velmora::engine::ShortMidi item;
    EXPECT_FALSE (processor.getMidiIo().popTrackpadMidi (item));
    send ({ { EV_ABS, ABS_MT_TRACKING_ID, -1 }, { EV_SYN, SYN_REPORT, 0 } });
    ASSERT_TRUE (waitFor ([&] { return fingers() == 0; }));

    panel()->onPlayToggled (true);
    EXPECT_TRUE (panel()->playing);
    send ({ { EV_ABS, ABS_MT_TRACKING_ID, 8 },
            { EV_ABS, ABS_MT_POSITION_X, 500 },
            { EV_SYN, SYN_REPORT, 0 },
            { EV_ABS, ABS_MT_TRACKING_ID, -1 },
            { EV_SYN, SYN_REPORT, 0 } });

    std::vector<juce::MidiMessage> received;
    ASSERT_TRUE (waitFor (
        [&]
        {
            while (processor.getMidiIo().popTrackpadMidi (item))
                received.emplace_back (item.bytes, (int) item.size);

            return std::any_of (received.begin(), received.end(), [] (const auto& m) { return m.isNoteOff(); });
        }));
    ASSERT_TRUE (std::any_of (received.begin(), received.end(), [] (const auto& m) { return m.isNoteOn(); }));
    EXPECT_EQ (
        std::find_if (received.begin(), received.end(), [] (const auto& m) { return m.isNoteOn(); })->getNoteNumber(),
        60);

    // The stream's end is the touchpad gone: play stops
    ::close (fds[1]);
    ASSERT_TRUE (waitFor ([&] { return ! panel()->playing; }));
    EXPECT_EQ (input.getDroppedFrameCount(), 0);
}

} // namespace
