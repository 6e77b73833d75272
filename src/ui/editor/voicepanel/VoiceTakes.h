#pragma once

#include "ui/editor/voicepanel/VoiceTakeSegmenter.h"
#include "ui/roll/playback/VoicePrint.h"
#include "ui/roll/playback/VoiceTraceFeed.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
} // namespace velmora::processor

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;

/** The editor's voice takes: the one take engine of the standalone application and of a plug-in host.

    The standalone application records a take to "take_YYYYMMDD_HHMMSS.wav" in Documents/Recordings while its
    transport plays with voice record armed, and prints the take's notes, trigger hits and scan layer when it
    stops. In a host a voice take opens while the host records with voice input, "recNotes" and the mic armed,
    and closes when any of them ends or the host's position stalls for 2 s. Either way the analysed frames are
    cut into phrases while the take runs and every phrase is printed on the roll as soon as it ends.

    tickVoiceInput is the editor timer's voice step; it also keeps the tracker's auto-tune targets and Tune
    Bind gate current, and the live voice on the roll: the key column's marker and, with "Live trace" on, the
    voice trace over the notes. Message thread only.
*/
class VoiceTakes
{
public:
    explicit VoiceTakes (VelmoraAudioProcessorEditor& editor);

    /** The timer's voice step: the take rules, then the live controls. */
    void tickVoiceInput();

    /** @name Standalone takes */
    ///@{
    void startRecordingTake();
    void stopVoiceTake();
    /** The file of a take started at time in folder: "take_" + "%Y%m%d_%H%M%S" + ".wav", or, when that name is
        taken, the same name with "_2", "_3", ... before the extension.
    */
    static juce::File takeFileFor (const juce::File& folder, juce::Time time);
    /** The title of a take's summary: "Take saved: " with the file's name and length when no note was placed,
        else the notes placed from the voice and the take's length (1 decimal each).
    */
    static juce::String takeSummaryTitle (int notes, const juce::String& fileName, double seconds);
    /** A phrase's note frames cut where the take loop wrapped (a beat more than 1e-6 before the one before it); each
        piece but the last gets a copy of its last frame at the loop end while the loop is on.
    */
    static std::vector<std::vector<VoiceFrameIn>> splitAtLoopWraps (const std::vector<VoiceFrameIn>& frames,
                                                                    const VoiceTakeTiming& timing);
    /** The title of the overload notice for samples the analysis dropped at a rate. */
    static juce::String droppedAudioTitle (std::int64_t dropped, double sampleRate);
    ///@}

    /** @name The live transcription */
    ///@{
    /** A fresh take: tempo (120 when the processor's is not positive), the take loop and the note counts. */
    void prepareVoiceTake();
    double wrapTakeBeat (double beat) const noexcept { return timing.wrapTakeBeat (beat); }
    /** Cuts the frames that arrived since the last call into phrases and prints each closed one; final also
        prints the phrase still open. Only while voice input and "recNotes" are on.
    */
    void scanVoiceTake (bool final);
    /** The take's expression lanes ("recExpr"): each switched-on route that sends to a controller writes its
        lane (printVoiceLanes) over the take's frames, cut where the take loop wrapped, as part of the take's
        undo step (its own when the take placed nothing).
    */
    void writeTakeExpressionLanes();
    ///@}

    /** @name What a take left (read by tests and the status) */
    ///@{
    int getNotesPlaced() const noexcept { return notesPlaced; }
    bool hasPlacedAny() const noexcept { return placedAny; }
    const VoiceTakeTiming& getTiming() const noexcept { return timing; }
    const VoiceTakeSegmenter& getSegmenter() const noexcept { return segmenter; }
    bool isTuneGateLatched() const noexcept { return tuneLatched; }
    /** The title of the last take's summary toast (empty before the first take ends). */
    const juce::String& getLastSummary() const noexcept { return lastSummary; }
    ///@}

    /** The 12-bit pitch-class mask and root the tracker tunes to for the panel's scale choice: 1 follows the
        roll's highlighted scale (all twelve classes while it is off), 2 and more the scale table.
    */
    static std::pair<int, int> autoTuneTarget (int scaleSel, bool rollHighlight, int rollMask, int rollRoot,
                                               int panelRoot) noexcept;

    /** The roll's voice trace starts anew (a voice session or a take begins): empty, on the lane the roll shows. */
    void beginVoiceTrace();

private:
    void runStandaloneRule();
    void runHostRule();
    void closeHostTake();
    void openHostTake();
    void updateAutoTuneTargets();
    void updateTuneGate();
    /** While voice input is live: the key column's marker follows the tracker, and with "Live trace" on the
        tracker's new frames go into the roll's voice trace. Otherwise the marker is hidden.
    */
    void followLiveVoice();
    VoiceTraceFeed::Tick voiceTraceTick();
    void emitTakeSegment (int first, int last);
    void placeVoicePiece (const std::vector<VoiceFrameIn>& piece);
    /** The frames of a phrase at their take beats, wrapped into the take loop. */
    std::vector<VoiceFrameIn> placedTakeFrames (const std::vector<PitchTracker::Frame>& phrase) const;
    double takeSampleToBeat (std::int64_t samplePos) const noexcept { return timing.takeSampleToBeat (samplePos); }
    void refreshHostTiming();
    VoicePrintArgs printArgs();
    double takePosition();
    /** Where the block the processor played last started: the own clock's while it runs, else the host's. */
    const std::atomic<double>& takeBlockStartSource();
    void printTakeResults (const juce::File& file, double startBeat, double seconds, std::int64_t dropped);

    VelmoraAudioProcessorEditor& editor;
    processor::EditorSide& side;

    VoiceTakeSegmenter segmenter;
    VoiceTakeTiming timing;
    int notesPlaced = 0;
    bool placedAny = false;

    // The standalone's take
    bool takeFromFile = false;
    juce::String lastSummary;

    // The host's take
    double voiceTakeLastBeat = 0.0;
    std::uint32_t voiceTakeLastMoveMs = 0; ///< 0: the position never moved

    // The roll's live voice trace
    VoiceTraceFeed traceFeed;

    // Tune Bind
    bool tuneLatched = true, tuneKeyWasDown = false;
    int tuneTriggerSeen = -1;
    bool tuneHoldSeen = true;

    JUCE_DECLARE_NON_COPYABLE (VoiceTakes)
};

} // namespace velmora::ui
