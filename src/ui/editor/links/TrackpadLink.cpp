/*
 * Connects touch input, the trackpad engine, its panel and the processor's MIDI ring. Touch frames
 * go into the engine, whose output callback writes short messages to the ring, while edits in the
 * panel go to the engine and then to the layout file. A regular sync copies the bend range, busy
 * channels, key and Kit pads into the engine and the open panel. Engine fields touched directly
 * here are guarded by its mutex, held only for short blocks. Opening sets the output, layout and
 * synced values before the touchpad starts; closing silences the engine before the panel goes.
 */
#include "ui/editor/links/TrackpadLink.h"

#include "engine/instruments/sampler/KitPlayer.h"
#include "engine/notes/InstanceSettings.h"
#include "engine/notes/SpscRing.h"
#include "engine/settings/AppFolders.h"
#include "engine/tuning/NoteNames.h"
#include "model/tuning/ScaleType.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/triggers/ProcessorKeyTables.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/media/trackpad/TrackpadPanel.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/commands/RollComputerKeyboard.h"
#include "ui/roll/view/RollKeyScale.h"

#include <algorithm>
#include <cstring>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace trackpadlink
{
constexpr int panelWidth = 640;
constexpr int panelHeight = 420;
/** The current layout file is read only below this size. */
constexpr juce::int64 layoutFileLimit = 1048576;
} // namespace trackpadlink

TrackpadLink::TrackpadLink (VelmoraAudioProcessorEditor& owner)
    : editor (owner)
    , midiIo (owner.getSide().getMidiIo())
{
}

// Closing here stops play and the touchpad while all members still exist; it also works when no
// panel is open.
TrackpadLink::~TrackpadLink() { hideTrackpadPanel(); }

juce::File TrackpadLink::getTrackpadLayoutFile() { return getAppDataFolder().getChildFile ("Trackpad layout.json"); }

//==============================================================================
void TrackpadLink::showTrackpadPanel()
{
    if (trackpadPanel != nullptr)
    {
        trackpadPanel->toFront (false);
        return;
    }

    {
        const std::lock_guard<std::mutex> lock (trackpadEngine.mutex);
        // The callback captures a plain this, which is enough because the engine is a member and
        // cannot outlive the link.
        trackpadEngine.output = [this] (const juce::MidiMessage& message) { writeToRing (message); };
    }

    // Read before the lock is taken, so the engine's mutex is not held during file access.
    const auto layout = loadCurrentTrackpadLayout();

    {
        const std::lock_guard<std::mutex> lock (trackpadEngine.mutex);
        // Notes are released while the old layout is still in place, then the layout is swapped
        // under the same lock.
        trackpadEngine.releaseAll();
        trackpadEngine.layout = layout;
    }

    // Forgets the last seen Kit revision, so the next sync reads the pads again even if the Kit
    // has not changed.
    lastKitRevision = -1;
    // The panel is not stored yet, so this pass fills only the engine and the pad list. The second
    // sync below reaches the panel.
    syncTrackpad();

    auto panel = std::make_unique<TrackpadPanel> (trackpadEngine);
    panel->layout = layout;
    // Three regions allow 0 to 2. An empty layout gives 0, so the index alone does not prove that
    // a region exists.
    panel->selectedRegion = std::clamp (panel->selectedRegion, 0, std::max (0, (int) layout.regions.size() - 1));
    panel->repaint();
    installPanelCallbacks (*panel);

    panel->setVisible (true);
    editor.addChildComponent (*panel);
    // Centred, but never left of or above the editor's origin: a width of 1000 gives x = 180, and
    // a width of 600 gives 0 instead of -20.
    panel->setBounds (std::max (0, (editor.getWidth() - trackpadlink::panelWidth) / 2),
                      std::max (0, (editor.getHeight() - trackpadlink::panelHeight) / 2), trackpadlink::panelWidth,
                      trackpadlink::panelHeight);
    panel->toFront (false);
    // From here on the other methods see the panel as open, so this must come before the second
    // sync and before openTouchpad, which repaints it.
    trackpadPanel = std::move (panel);
    syncTrackpad(); // the panel takes the roll's key and the bend range before it first paints
    openTouchpad();
}

void TrackpadLink::openTouchpad()
{
    juce::WeakReference<TrackpadLink> safeThis (this);

    // Both callbacks are set before the device is opened, so nothing reported during opening is
    // missed.
    touchpadInput.onFrame = [safeThis] (const model::trackpad::Frame& frame)
    {
        if (safeThis != nullptr)
            safeThis->takeTouchFrame (frame);
    };
    touchpadInput.onStateChanged = [safeThis]
    {
        // The touchpad went away: its fingers are lifted and play stops
        if (safeThis != nullptr)
        {
            // Play stops first, releasing its notes; the empty frame then tells the engine that no
            // finger is left.
            safeThis->stopTrackpadPlay (false);
            safeThis->takeTouchFrame ({});
        }
    };
    touchpadInput.openDevice (getTouchpadFolders());

    if (trackpadPanel != nullptr)
        trackpadPanel->repaint();
}

void TrackpadLink::takeTouchFrame (const model::trackpad::Frame& frame)
{
    // Called without holding the mutex, as is setLayout in commitLayout. The locked blocks in this
    // class surround releaseAll and direct field access instead.
    trackpadEngine.processTouchFrame (frame);

    if (trackpadPanel != nullptr)
        trackpadPanel->repaint();
}

TouchpadInput::Folders TrackpadLink::getTouchpadFolders()
{
    TouchpadInput::Folders folders;
    const auto root = juce::SystemStats::getEnvironmentVariable ("VELMORA_INPUT_TEST_ROOT", {});

    // An unset or relative root leaves the default folders. A root of /tmp/t gives
    // /tmp/t/dev/input and /tmp/t/sys/class/input.
    if (root.isNotEmpty() && juce::File::isAbsolutePath (root))
    {
        folders.devices = juce::File (root).getChildFile ("dev/input");
        folders.classes = juce::File (root).getChildFile ("sys/class/input");
    }

    return folders;
}

juce::String TrackpadLink::hintFor (const TouchpadInput& input)
{
    switch (input.getState())
    {
        case TouchpadInput::State::reading:
            return "Touchpad: " + input.getDeviceName() + ". Your fingers show on the pad; press PLAY to play them.";
        case TouchpadInput::State::noPermission:
            return "The touchpad (" + input.getDevicePath()
                   + ") cannot be read by this user. To allow it, add yourself to the \"input\" group "
                     "(sudo usermod -aG input $USER), then log out and in again.";
        case TouchpadInput::State::failed:
            return "The touchpad (" + input.getDevicePath() + ") could not be opened: " + input.getErrorText()
                   + ". The panel edits layouts.";
        case TouchpadInput::State::lost:
            return "The touchpad went away. Close and reopen this panel to find it again.";
        // A closed input shares the text for a missing one, given after the switch.
        case TouchpadInput::State::noDevice:
        case TouchpadInput::State::closed:
        default:
            break;
    }

    return "No touchpad found: no input device here reports multitouch fingers. The panel edits layouts.";
}

void TrackpadLink::installPanelCallbacks (TrackpadPanel& panel)
{
    // The panel can outlive the link, because hideTrackpadPanel hands it to a posted message. Each
    // callback therefore checks the weak reference and does nothing, or returns an empty value,
    // once the link is gone.
    juce::WeakReference<TrackpadLink> safeThis (this);

    panel.hintText = [safeThis] { return safeThis != nullptr ? hintFor (safeThis->touchpadInput) : juce::String(); };
    panel.kitPadCells = [safeThis]
    { return safeThis != nullptr ? safeThis->trackpadKitPads : std::vector<model::trackpad::PadCell>(); };
    panel.getRollKeyName = [safeThis] { return safeThis != nullptr ? safeThis->rollKeyName() : juce::String(); };
    panel.onLayoutChanged = [safeThis] (const model::trackpad::Layout& layout)
    {
        if (safeThis != nullptr)
            safeThis->commitLayout (layout);
    };
    panel.onPlayToggled = [safeThis] (bool start)
    {
        if (safeThis != nullptr)
            safeThis->stopTrackpadPlay (start);
    };
    panel.onClose = [safeThis]
    {
        // Never inside the panel's own click: the panel goes once the click is over
        juce::MessageManager::callAsync (
            [safeThis]
            {
                // Checked again here, since the link may be destroyed between the click and this
                // message.
                if (safeThis != nullptr)
                    safeThis->hideTrackpadPanel();
            });
    };
}

void TrackpadLink::hideTrackpadPanel()
{
    stopTrackpadPlay (false);

    {
        const std::lock_guard<std::mutex> lock (trackpadEngine.mutex);
        // stopTrackpadPlay releases only when play was on, so this release also covers an engine
        // that was not playing.
        trackpadEngine.releaseAll();
    }

    touchpadInput.close();

    if (trackpadPanel == nullptr)
        return;

    trackpadPanel->setVisible (false);

    if (auto* parent = trackpadPanel->getParentComponent())
        parent->removeChildComponent (trackpadPanel.get());

    // The posted message holds the last reference: the panel is deleted on the message thread after this event
    std::shared_ptr<TrackpadPanel> last (trackpadPanel.release());
    // The empty lambda exists for its capture: the panel is deleted when the message is destroyed.
    // The member is already null, so a new panel can be opened at once.
    juce::MessageManager::callAsync ([last] {});
}

// Despite the name it handles both directions: true starts play, false stops it. Engine and panel
// each keep a playing flag, and both are set here so that they agree.
void TrackpadLink::stopTrackpadPlay (bool start)
{
    // Without a touchpad being read a start request changes nothing
    if (start)
    {
        if (touchpadInput.getState() != TouchpadInput::State::reading)
            return;

        {
            const std::lock_guard<std::mutex> lock (trackpadEngine.mutex);
            trackpadEngine.playing = true;
        }

        if (trackpadPanel != nullptr)
        {
            trackpadPanel->playing = true;
            trackpadPanel->repaint();
        }

        return;
    }

    {
        const std::lock_guard<std::mutex> lock (trackpadEngine.mutex);

        // The flag makes repeated stops harmless: the notes are released once, before playing is
        // cleared.
        if (trackpadEngine.playing)
        {
            trackpadEngine.releaseAll();
            trackpadEngine.playing = false;
        }
    }

    if (trackpadPanel != nullptr)
    {
        trackpadPanel->playing = false;
        trackpadPanel->repaint();
    }
}

void TrackpadLink::commitLayout (const model::trackpad::Layout& layout)
{
    trackpadEngine.setLayout (layout);

    // A failed write is left alone: the engine has the layout, and the next committed edit writes the file again
    const auto file = getTrackpadLayoutFile();
    file.getParentDirectory().createDirectory();
    model::trackpad::writeTrackpadLayoutFile (layout, file);
    ++layoutWrites;
}

//==============================================================================
void TrackpadLink::syncTrackpad()
{
    auto& side = editor.getSide();
    const auto& settings = side.getSettings();
    const int bend = processor::blockutil::effectivePitchBendRange (
        0, settings.midiOutputMode.load(), settings.monoBendRange.load(), settings.mpePitchBendRange.load());
    {
        const std::lock_guard<std::mutex> lock (trackpadEngine.mutex);
        // The engine gets at least 1 and at most 96, so a range of 0 becomes 1. The panel below
        // gets the unclamped value.
        trackpadEngine.bendRange = std::clamp (bend, 1, 96);
    }

    auto& roll = editor.getPianoRoll();
    std::uint32_t mask = 0;

    // One bit per channel in use: keys held on channels 1 and 3 give binary 1010, and two keys on
    // one channel share a bit. The clamp keeps the shift within 32 bits, as a larger or negative
    // shift is undefined.
    for (const auto& held : roll.getTools().getComputerKeyboard().heldKeyChannels)
        mask |= 1u << std::clamp (held.second, 0, 31);

    {
        const std::lock_guard<std::mutex> lock (trackpadEngine.mutex);
        trackpadEngine.busyChannels = mask;
    }

    const auto& keyScale = roll.getKeyScale();
    const int root = keyScale.getRoot();
    const int scale = (int) keyScale.getScaleMask();
    {
        const std::lock_guard<std::mutex> lock (trackpadEngine.mutex);
        trackpadEngine.rollKeyRoot = model::reducePitchClass (root);
        // Keeps bits 1 to 11 and forces bit 0, so the root belongs to the scale: 0x1ab4 becomes
        // 0xab5, and an empty mask becomes 1.
        trackpadEngine.rollKeyMask = (scale & 0xffe) | 1;
    }

    // The panel is compared with the same forms it stores, the raw root and the low 16 bits of the
    // mask. Comparing with the engine's reduced forms could differ on every tick and repaint each
    // time.
    if (auto* panel = trackpadPanel.get();
        panel != nullptr
        && (panel->rollKeyRoot != root || panel->rollKeyMask != (scale & 0xffff) || panel->bendRange != bend))
    {
        panel->rollKeyRoot = root;
        panel->rollKeyMask = scale & 0xffff;
        panel->bendRange = bend;
        panel->repaint();
    }

    const auto& kit = side.getSoundSources().getKitPlayer();
    const auto revision = (juce::int64) kit.getEditGeneration();

    // Everything after this runs only when the Kit changed, so work needed on every tick belongs
    // above it.
    if (revision == lastKitRevision)
        return;

    lastKitRevision = revision;
    trackpadKitPads.clear();

    for (int i = 0; i < engine::KitPlayer::numPads; ++i)
    {
        const auto& pad = kit.getPad (i);
        trackpadKitPads.push_back ({ pad.note, pad.name, pad.colour });
    }

    const std::lock_guard<std::mutex> lock (trackpadEngine.mutex);
    // The engine gets its own copy under the lock, which lets the panel's callback read the link's
    // list without locking.
    trackpadEngine.kitPads = trackpadKitPads;
}

model::trackpad::Layout TrackpadLink::loadCurrentTrackpadLayout() const
{
    const auto file = getTrackpadLayoutFile();

    if (file.existsAsFile() && file.getSize() < trackpadlink::layoutFileLimit)
    {
        model::trackpad::Layout layout;
        juce::String error;

        // The limit less one matches the size check above: 1048575 bytes is the largest file
        // accepted. The layout is local to this block, so a failed read cannot leak a half-filled
        // one into the fallback.
        if (model::trackpad::readTrackpadLayoutFile (file, trackpadlink::layoutFileLimit - 1, layout, error))
            return layout;
    }

    const auto builtIns = model::trackpad::builtInTrackpadLayouts();
    const juce::String wanted (editor.getSide().getSoundSources().isKitSource() ? "Drum pads (Kit)" : "MPE strip");

    for (const auto& layout : builtIns)
        if (layout.name == wanted)
            return layout;

    // Reached when no built-in has the wanted name. The list must not be empty.
    return builtIns.front();
}

juce::String TrackpadLink::rollKeyName() const
{
    const auto& keyScale = editor.getPianoRoll().getKeyScale();
    // The mode is clamped for the lookup, so 14 is named as 11.
    return engine::midiNoteName (model::reducePitchClass (keyScale.getRoot()), false) + " "
           + model::ScaleType::get (std::clamp (keyScale.getMode(), 0, 11)).name;
}

void TrackpadLink::writeToRing (const juce::MidiMessage& message) noexcept
{
    engine::ShortMidi item;
    const int size = message.getRawDataSize();

    // The ring's items hold one to three bytes. Longer messages, such as most system exclusive
    // ones, and empty ones are dropped and share the counter with messages that find the ring
    // full.
    if (size <= 0 || size > 3)
    {
        droppedMidi.fetch_add (1);
        return;
    }

    std::memcpy (item.bytes, message.getRawData(), (size_t) size);
    item.size = (std::uint8_t) size;

    if (! midiIo.pushTrackpadMidi (item))
        droppedMidi.fetch_add (1);
}

} // namespace velmora::ui
