#pragma once

#include "ui/roll/RollContext.h"
#include "ui/roll/RollTransport.h"

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** What the Space key and the Play button ask of the canvas they run on. */
class RollSpaceTransportCanvas
{
public:
    virtual ~RollSpaceTransportCanvas() = default;

    /** The playback bar's Space switch is set to DAW. */
    virtual bool transportSpaceDrivesHost() const = 0;

    /** Playback is switched to TRIGGER (MIDI keys start patterns). */
    virtual bool transportTriggerPlayback() const = 0;

    /** The view follows playback. */
    virtual bool transportFollowsPlayback() const = 0;

    /** The owner's play/stop from a beat (0 stops the processor's own playback). */
    virtual void transportTogglePlayback (double beat) = 0;

    /** Starts the canvas's timer, which clocks the count-in, when it is stopped. */
    virtual void transportStartTimer() = 0;

    /** Posts one Space press to the host's top-level window. */
    virtual void transportPostSpaceToHost() = 0;

    /** The roll's notices of Space with the output switched off and of Space stopping the host (RollToast). */
    virtual void transportToastOutputDisabled() = 0;
    virtual void transportToastStoppedDaw() = 0;
};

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
    /** The canvas side must outlive it. */
    RollSpaceTransport (const RollContext& context, RollSpaceTransportCanvas& canvasSide) noexcept
        : ctx (context)
        , canvas (canvasSide)
    {
    }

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
    RollSpaceTransportCanvas& canvas;

    JUCE_DECLARE_NON_COPYABLE (RollSpaceTransport)
};

} // namespace velmora::ui
