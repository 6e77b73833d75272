// The editor's side of the trackpad, in a real editor: the panel opens on the current layout (the file in the app-data
// folder, or the built-in one for the instrument), every committed edit rewrites "Trackpad layout.json" once and a
// fresh editor opens on it, the engine follows the bend range, the keyboard notes' channels, the roll's key and the
// Kit, PLAY's start request changes nothing, the close button closes from a posted message, and the engine's MIDI
// reaches the processor's trackpad ring.

#include "ui/editor/EditorTestSupport.h"

#include "engine/instruments/KitPlayer.h"
#include "engine/notes/InstanceSettings.h"
#include "engine/notes/SpscRing.h"
#include "model/tuning/ScaleType.h"
#include "processor/plugin/InstrumentSource.h"
#include "processor/plugin/MidiIo.h"
#include "processor/plugin/SoundSources.h"
#include "ui/editor/TrackpadLink.h"
#include "ui/media/trackpad/TrackpadPanel.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollComputerKeyboard.h"
#include "ui/roll/RollKeyScale.h"

using namespace velmora::ui;
using namespace editortest;
namespace tplink = velmora::model::trackpad;

namespace
{
struct TrackpadLinkEditor : EditorFixture
{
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
    EXPECT_EQ (panel()->hintText(), TrackpadLink::hintText);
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

} // namespace
