#pragma once

#include "model/tuning/TuningSnap.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::model
{
class NoteSequence;
} // namespace velmora::model

namespace velmora::model::platform
{
class MtsEspClient;
} // namespace velmora::model::platform

namespace velmora::ui
{

class RollKeyScale;

/**
    The roll's Tuning Snap: whether it is on, the chosen tuning (an index into the built-in tunings followed by the
    user's, or followMtsEspTuningIndex for an MTS-ESP master), where a root-dependent tuning takes its root, the
    tuning currently loaded, the frequency of A4 and the count of notes that still follow an older tuning; and the snapping commands
    that put notes onto it. The pitch grid and key root are read from the roll's key and scale.

    The snaps take no undo step (they belong to the edit that calls them); RETUNE / RESET is one undo step and one
    publish. Commands return the status message the roll shows (empty for none). Message thread only.
*/
class RollTuningSnap
{
public:
    /** Root modes: the bass sounding at the time, or the key root. */
    static constexpr int rootFromBass = 0;
    static constexpr int rootFromKey = 1;

    explicit RollTuningSnap (const RollKeyScale& keyScale);
    ~RollTuningSnap();

    struct Message
    {
        juce::String text;
        int durationMs = 0;
    };

    //==============================================================================
    // State
    bool isOn() const noexcept { return tuningSnapOn; }
    void setOn (bool on) noexcept { tuningSnapOn = on; }

    int getActiveTuningIndex() const noexcept { return activeTuningIndex; }
    void setActiveTuningIndex (int index) noexcept;

    /** Chooses the tuning a saved state names: the name wins when a tuning of that name is found. */
    void restoreStoredTuning (int storedIndex, const juce::String& storedName);

    /** The name of the chosen tuning as last loaded (empty while none is loaded), saved beside its index. */
    juce::String getActiveTuningName() const;

    /** The frequency of A4 that tuned notes follow. */
    double getReferencePitchHz() const noexcept { return referencePitchHz; }
    void setReferencePitchHz (double hz) noexcept { referencePitchHz = hz; }

    int getRootMode() const noexcept { return tuningRootMode; }
    void setRootMode (int mode) noexcept { tuningRootMode = mode == rootFromKey ? rootFromKey : rootFromBass; }

    const TuningPreset& getLoadedTuning() const noexcept { return loadedTuning; }
    bool isTuningLoaded() const noexcept { return tuningLoaded; }

    int getStaleCount() const noexcept { return staleTuningCount; }
    void setStaleCount (int count) noexcept { staleTuningCount = count; }
    bool isPanelOpen() const noexcept { return tuningSnapModalOpen; }
    void setPanelOpen (bool open) noexcept { tuningSnapModalOpen = open; }

    /** Where the user tunings are read from (the app's tunings folder unless set). */
    void setUserTuningsFolder (const juce::File& folder) { userTuningsFolder = folder; }

    /** The MTS-ESP library files to try instead of the system's; takes effect with the next client made. */
    void setMtsEspLibraryCandidates (const juce::StringArray& files);

    double getMtsFingerprint() const noexcept { return mtsFingerprint; }

    /** Whether an MTS-ESP master is connected, and the name of the scale it sends (empty while none is). */
    bool hasMtsEspMaster();
    juce::String mtsMasterScaleName();

    //==============================================================================
    // Tuning and grid
    /** Rebuilds the loaded tuning from the chosen index (reading the user tunings again). */
    void loadActiveTuning();

    /** Loads the tuning when none is loaded; true when one is. */
    bool ensureLoaded();

    /** The roll timer's tick: while following MTS-ESP, every eighth tick polls. True when the tuning reloaded. */
    bool timerTick();

    /** Reloads when the MTS-ESP master's tuning changed (only while on and following it); true when it did. */
    bool pollMtsEspTuning();

    tuningsnap::Grid grid() const noexcept;
    bool edoGridMatchesTuning() const;

    /** The key root while the root comes from the key, else -1: the root override every snap passes. */
    int tuningRootPitchClass() const noexcept;

    /** The root degree on the grid at a beat, or -1 when no other note sounds there. */
    int rootDegreeAt (const std::vector<NoteData>& notes, double beat, int excludeId, bool atEnd) const;

    /** The reference offset of the loaded tuning, in semitones. */
    double referenceOffset() const noexcept;

    /** The 14-bit pitch bend (0..16383, 8192 centre) that makes a played MIDI key sound at its tuned pitch at the
        beat (the root read from the notes there), unitsPerSemitone being the output's bend scale: 8192 while Tuning
        Snap is off, no tuning loads, or the tuning does not fit the equal-division grid. Loads the tuning on demand.
    */
    int keyboardTuningBend (int midiNote, double beat, const std::vector<NoteData>& notes, double unitsPerSemitone);

    /** The root step (0..n-1) on the equal-division grid at the beat: the grid degree of the lowest note sounding
        there, or -1 when none sounds.
    */
    int edoBassStepAt (const std::vector<NoteData>& notes, double beat) const;

    //==============================================================================
    // Snapping (each does nothing while off, unloaded or on a grid the tuning does not fit)
    bool snapNoteToTuning (NoteSequence& store, int noteId, const std::vector<NoteData>& context, int rootOverride,
                           const std::set<int>* pointFilter);
    void snapNoteAndNeighboursToTuning (NoteSequence& store, int noteId);
    void snapSelectionToTuning (NoteSequence& store, const std::set<int>& ids);
    void snapNotesToTuning (NoteSequence& store, double from, double to, const std::set<int>& leaveOut);
    void snapPitchPointsToTuning (NoteSequence& store, const std::set<std::pair<int, int>>& points);
    void snapPitchPointAtT (NoteSequence& store, int noteId, double t);

    //==============================================================================
    // Stale notes and RESET / RETUNE
    /** A note's plain grid value: its flat value rounded (12-TET) or the offset onto its grid degree. */
    double gridPitchOffset (const NoteData& note) const;

    int countStaleTunedNotes (const NoteSequence& store);

    /** Recounts the stale notes; the message tells of them while the panel is closed. */
    Message warnStaleTuning (const NoteSequence& store);

    /** The RESET / RETUNE button: resets off-grid flat notes while Tuning Snap is off (or does not fit), else
        retunes every flat note; one undo step and one publish.
    */
    Message resetNotesToGrid (NoteSequence& store);

private:
    bool guard();
    tuningsnap::Setup setup() const;
    platform::MtsEspClient& getMtsClient();

    const RollKeyScale& keys;

    bool tuningSnapOn = false;
    int activeTuningIndex = 0;
    double referencePitchHz = 440.0;
    int tuningRootMode = rootFromBass;
    TuningPreset loadedTuning;
    bool tuningLoaded = false;
    int staleTuningCount = 0;
    bool tuningSnapModalOpen = false;
    double mtsFingerprint = 0.0;
    int mtsPollTicks = 0;

    juce::File userTuningsFolder;
    juce::StringArray mtsLibraryCandidates;
    std::unique_ptr<platform::MtsEspClient> mtsClient;

    JUCE_DECLARE_NON_COPYABLE (RollTuningSnap)
};

} // namespace velmora::ui
