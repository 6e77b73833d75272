#pragma once

#include "model/tuning/KeySpelling.h"
#include "processor/plugin/triggers/TriggerModRouting.h"
#include "processor/plugin/triggers/TriggerRecords.h"

#include <cstdint>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/**
    What the MIDI trigger window reads and writes of the processor beside the cue list (RollHost): the learning of
    a cue's key, the bar numbering, which cues play, the key spelling of note names, the modulation routes with
    their live sources and their learn, and whether the window's MOD MATRIX is open.

    Every call is made on the message thread; the defaults answer as a processor with nothing playing would.
*/
class TriggerDialogHost
{
public:
    virtual ~TriggerDialogHost() = default;

    //==============================================================================
    // Learning a cue's key
    /** Learns the key of cue index (its index between two steps of the learn generation); -1 stops. */
    virtual void beginTriggerLearn (int index) { juce::ignoreUnused (index); }
    /** Ends a learn and drops a note caught but not yet applied. */
    virtual void cancelTriggerLearn() {}
    /** The cue whose key is being learned, -1 none (the processor sets -1 once it has assigned a note). */
    virtual int getTriggerLearnIndex() const { return -1; }
    /** Applies a caught note that still matches the learn (the cue takes it, loses ANY KEY, is published and the
        learn ends); true when one was applied. */
    virtual bool applyTriggerLearn() { return false; }

    //==============================================================================
    // Timeline and playback
    /** The host bar the pattern's beat 0 plays at (1-based). */
    virtual double getLoopStartBar() const { return 1.0; }
    /** The time signature's numerator and denominator. */
    virtual int getTimeSignatureNumerator() const { return 4; }
    virtual int getTimeSignatureDenominator() const { return 4; }
    /** The cues that play in an active slot now, bit i for cue i. */
    virtual std::uint32_t getPlayingCueMask() const { return 0; }
    /** The latest end (start + length) of the notes of the main note sequence; 0 when it has none. */
    virtual double getMainNotesEnd() const { return 0.0; }
    /** The key spelling note names follow. */
    virtual KeySpelling getNoteSpelling() const { return {}; }

    //==============================================================================
    // The modulation routes (at most 16), changed in place; onChange of the window republishes them
    virtual std::vector<TriggerModRoute>* getTriggerModRoutes() { return nullptr; }
    /** The latest values of the routes' sources from incoming MIDI. */
    virtual TriggerRouteSources getLiveRouteSources() const { return {}; }
    /** Route learn: armed until the next control arrives; the source it caught (1..5, -1 none) with its CC. */
    virtual bool isRouteLearnArmed() const { return false; }
    virtual void setRouteLearnArmed (bool armed) { juce::ignoreUnused (armed); }
    /** Takes the caught source (-1 when none) and sets it back to none; cc gets the learned controller. */
    virtual int takeLearnedRouteSource (int& cc)
    {
        cc = 0;
        return -1;
    }

    /** Whether the window's MOD MATRIX is expanded (kept while the window is closed and opened again). */
    virtual bool isModMatrixOpen() const { return false; }
    virtual void setModMatrixOpen (bool open) { juce::ignoreUnused (open); }
};

} // namespace velmora::processor
