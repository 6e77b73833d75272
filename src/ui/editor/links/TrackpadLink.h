#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/media/TrackpadEngine.h"
#include "model/media/TrackpadLayout.h"
#include "ui/platform/TouchpadInput.h"

#include <atomic>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class MidiIo;
} // namespace velmora::processor

namespace velmora::ui
{

class TrackpadPanel;
class VelmoraAudioProcessorEditor;

/**
    The editor's side of the trackpad: the one play engine of the window, the panel while it is open, the current
    layout kept in "Trackpad layout.json" and the engine's settings kept in step with the processor, the roll and
    the Kit.

    The engine's MIDI goes to the processor's trackpad ring (its output runs inside the engine's lock and never
    blocks or allocates; a message that finds the ring full is dropped and counted). While the panel is open the
    touchpad is read (TouchpadInput) and its frames reach the engine on the message thread: the fingers show on the
    panel, and once PLAY is on they play. Without a touchpad this user can read, PLAY's start request is ignored,
    the panel works as a layout editor and its hint line says why and what to do.
    Message thread only, but for the ring writer.
*/
class TrackpadLink
{
public:
    explicit TrackpadLink (VelmoraAudioProcessorEditor& owner);
    ~TrackpadLink();

    /** The text of the panel's hint line for the touchpad's state. */
    static juce::String hintFor (const TouchpadInput& input);

    /** Where the touchpad is looked for: the system's folders, or those under $VELMORA_INPUT_TEST_ROOT
        (dev/input and sys/class/input) when it is set.
    */
    static TouchpadInput::Folders getTouchpadFolders();

    /** "Trackpad layout.json" in the app-data folder in use. */
    static juce::File getTrackpadLayoutFile();

    /** Opens the panel over the editor on the current layout, or brings the open one to the front. */
    void showTrackpadPanel();
    /** Stops play, silences the engine and closes the panel (deleted from a posted message). */
    void hideTrackpadPanel();
    /** Pushes the bend range, the keyboard notes' channels, the roll's key and the Kit's pads into the engine and
        the open panel (the editor's timer, every tick).
    */
    void syncTrackpad();

    /** The layout of "Trackpad layout.json" (below 1 MiB), else the built-in one for the instrument that plays. */
    model::trackpad::Layout loadCurrentTrackpadLayout() const;

    /** The panel's PLAY: a start request plays while the touchpad is read and is ignored otherwise; a stop releases
        every finger.
    */
    void stopTrackpadPlay (bool start);

    engine::TrackpadEngine& getEngine() noexcept { return trackpadEngine; }
    TouchpadInput& getTouchpadInput() noexcept { return touchpadInput; }
    TrackpadPanel* getPanel() const noexcept { return trackpadPanel.get(); }
    const std::vector<model::trackpad::PadCell>& getKitPads() const noexcept { return trackpadKitPads; }
    /** Messages the ring had no room for. */
    int getDroppedMidiCount() const noexcept { return droppedMidi.load(); }
    /** How many times the layout file was written. */
    int getLayoutWriteCount() const noexcept { return layoutWrites; }

private:
    void installPanelCallbacks (TrackpadPanel& panel);
    void openTouchpad();
    void takeTouchFrame (const model::trackpad::Frame& frame);
    void commitLayout (const model::trackpad::Layout& layout);
    void writeToRing (const juce::MidiMessage& message) noexcept;
    juce::String rollKeyName() const;

    VelmoraAudioProcessorEditor& editor;
    processor::MidiIo& midiIo;
    engine::TrackpadEngine trackpadEngine;
    std::unique_ptr<TrackpadPanel> trackpadPanel;
    std::vector<model::trackpad::PadCell> trackpadKitPads;
    juce::int64 lastKitRevision = -1;
    std::atomic<int> droppedMidi { 0 };
    int layoutWrites = 0;
    TouchpadInput touchpadInput; ///< after the engine: it is stopped before the engine goes

    JUCE_DECLARE_WEAK_REFERENCEABLE (TrackpadLink)
    JUCE_DECLARE_NON_COPYABLE (TrackpadLink)
};

} // namespace velmora::ui
