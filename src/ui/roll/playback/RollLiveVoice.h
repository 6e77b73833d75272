#pragma once

#include "ui/roll/playback/RollVoiceTrail.h"
#include "ui/roll/playback/VoiceLanePrint.h"
#include "ui/roll/playback/VoicePrint.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

struct RollContext;

/**
    The live voice on the roll: the trail of the voice being heard, which the strip draws, and the printing of a
    voice take into the pattern's store with the roll's print settings.

    Works on a RollContext: it prints into the document's store, refreshes the working copy and repaints through
    the context's services. Message thread only.
*/
class RollLiveVoice
{
public:
    explicit RollLiveVoice (const RollContext& context) noexcept
        : ctx (context)
    {
    }

    /** The live voice trail: begin empties it (repainting the roll when it held points); a point added repaints
        the strip around its beat.
    */
    void beginVoiceTrail (int trailLaneKind);
    void addVoiceTrailPoint (double beat, float pitch, float rawPitch, float laneValue, int trailLaneKind,
                             float pressure, float slide, float pan);
    const RollVoiceTrail& getVoiceTrail() const noexcept { return trail; }

    /** The live voice at the key column: the pitch sung (the ghost) and the pitch played (the marker), as MIDI
        pitches; 0 or below = none. A change repaints the key column (its width and 24 px more, below the header).
    */
    void setVoicePitches (float ghost, float marker);
    float getVoiceGhostPitch() const noexcept { return voiceGhostPitch; }
    float getVoiceMarkerPitch() const noexcept { return voiceMarkerPitch; }

    /** Prints a voice take into the store with the print settings (the tempo from the tempo source): one undo
        step, which the calls that continue a take already printing extend; the working notes refresh when notes
        were made. Returns the notes made.
    */
    int paintPitchFromVoice (const std::vector<VoiceFrameIn>& frames, const VoicePrintArgs& args,
                             bool continuesTake = false);

    /** A whole print of analysed audio: the notes as paintPitchFromVoice makes them and the routes' CC lanes
        (printVoiceCcLanes), in one undo step (none when nothing changed); the working notes and lanes refresh and
        the roll repaints. Returns the notes made.
    */
    int printVoiceNotesAndLanes (const std::vector<VoiceFrameIn>& frames, const VoicePrintArgs& args,
                                 const std::vector<VoiceLaneRoute>& lanes);

    /** The routes' CC lanes of frames in time order (printVoiceCcLanes): one undo step, or, when continuesTake,
        part of the step a take already opened; the working lanes refresh and the roll repaints when a lane was
        written. Returns the lanes written.
    */
    int printVoiceLanes (const std::vector<VoiceFrameIn>& frames, const std::vector<VoiceLaneRoute>& lanes,
                         bool continuesTake);

    /** Lane densities, pitch tolerance, splitting rules. */
    VoicePrintSettings& getPrintSettings() noexcept { return printSettings; }

    /** What the print reads the tempo from (BPM; 120 when absent or not above 0). */
    void setTempoSource (std::function<double()> source) { tempoSource = std::move (source); }

private:
    const RollContext& ctx;
    RollVoiceTrail trail;
    float voiceGhostPitch = -1.0f, voiceMarkerPitch = -1.0f;
    VoicePrintSettings printSettings;
    std::function<double()> tempoSource;

    JUCE_DECLARE_NON_COPYABLE (RollLiveVoice)
};

} // namespace velmora::ui
