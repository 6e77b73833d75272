#pragma once

#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/playback/RollTransport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollFollow;
class RollHeaderStripPresses;
class RollPlayback;
class RollToast;
class RollTriggerCard;

/**
    Play/stop from the Space key and the header's Play button: stops the processor's own playback, cancels a
    running count-in, else counts in (Perform tool, or armed with "recordCountIn") or plays from the play start
    beat through the owner; Space goes to the host when the playback bar says so. The count-in runs on the
    canvas's timer (advanceCountIn).

    Message thread only.
*/
class RollSpaceTransport
{
public:
    /** The owner's play/stop from a beat (0 stops the processor's own playback). */
    using TogglePlayback = std::function<void (double beat)>;

    /** The parts it reads: the header strip's Space switch, the trigger card's playback mode, the follow mode,
        the playback (whose timer clocks the count-in) and the toast; Space goes to the host window holding
        roll. All of them must outlive it.
    */
    RollSpaceTransport (const RollContext& context, RollPlayback& playbackToUse,
                        const RollHeaderStripPresses& headerStripToUse, const RollTriggerCard& triggerCardToUse,
                        const RollFollow& followToUse, RollToast& toastToUse, juce::Component& roll,
                        TogglePlayback togglePlaybackOnOwner) noexcept;

    /** Play/stop (the header's Play button and commands): stops the processor's own playback, cancels a
        running count-in, else counts in (Perform tool, or armed with "recordCountIn") or plays from the play
        start beat through the owner. Space runs the same with the host hand-over (pressSpaceForTransport).
    */
    void togglePlayback();
    void pressSpaceForTransport();
    void runTransportAction (RollSpaceAction action, const RollSpaceFacts& facts);

    /** The facts a press decides on (fromHeader: the Play button or a command, never handed to the host). */
    RollSpaceFacts transportFacts (bool fromHeader) const;

    /** Ends the chord tool's running preview (its audition, preview notes and flags), through the tool's hook. */
    void cancelChordPreview()
    {
        if (onCancelChordPreview)
            onCancelChordPreview();
    }

    std::function<void()> onCancelChordPreview;

    /** Posts one Space press to the host's top-level window; true in every case. */
    bool handSpaceToHost();

    /** The count-in's clock (the editor's timer): starts playback, or hands Space on, when it ends. */
    void advanceCountIn();

    RollCountIn countIn;

private:
    void soundCountInBeat();

    RollContext ctx;
    RollPlayback& playback;
    const RollHeaderStripPresses& headerStrip;
    const RollTriggerCard& triggerCard;
    const RollFollow& follow;
    RollToast& toast;
    juce::Component& hostWindowSource;
    TogglePlayback toggleOwnerPlayback;

    JUCE_DECLARE_NON_COPYABLE (RollSpaceTransport)
};

} // namespace velmora::ui
