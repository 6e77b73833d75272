#pragma once

#include "model/notes/types/CCAutomationLane.h"
#include "model/notes/types/CurvePoint.h"
#include "model/notes/types/NoteData.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::model
{
class NoteSequence;
}

namespace velmora::processor
{
class EditorSide;
}

namespace velmora::ui
{

class PianoRollEditor;

/** What the window's timer does with a recording: takes the recorder's finished notes (at most 48 a tick, one
    undo step a tick, on the store that receives them), captures their vibrato as LFOs, reduces and polishes
    their curves, writes the controller moves of armed lanes into their lanes as they arrive and reduces each
    lane's take when the take ends (ccTake). It also watches for a runaway capture, reports a recording that
    began with a key held and writes the record-drain log while the recording debug switch is on.

    Message thread only. While one exists the processor's own timer leaves the finished notes to it. Each window's
    drain watches its own processor: the first tick only takes the counts, so what happened before the window
    opened is not news.
*/
class RecordDrain
{
public:
    /** What the drain asks of the roll. */
    struct Roll
    {
        virtual ~Roll() = default;
        virtual void showStatusMessage (const juce::String& text, int durationMs) = 0;
        /** Gives a note just added to store the design being edited and its row's colour. */
        virtual void styleRecordedNote (NoteSequence& store, int noteId, int pitch) = 0;
        virtual double getEdoStepSemitones() const = 0;
        virtual double getEdoReferenceOffset (double pitch) const = 0;
        virtual void repaintRoll() = 0;
        /** The roll's map of lanes armed for recording (lane id -> armed), which the record menu shows and flips;
            none, and the drain keeps its own. */
        virtual std::map<int, bool>* getRecordArmLanes() { return nullptr; }
    };

    /** The roll of a window as the drain sees it. */
    static std::unique_ptr<Roll> makeRollLink (PianoRollEditor& roll);

    static constexpr int notesPerTick = 48;
    static constexpr int idleTicksToEnd = 150;
    static constexpr std::int64_t logRotateBytes = 1048576;

    RecordDrain (processor::EditorSide& side, std::unique_ptr<Roll> roll);
    ~RecordDrain();

    /** One timer tick: runaway guard, held-note notice, trace line, recorded notes, controller values, take end. */
    void drainRecording();

    /** Ends the controller take: each written lane's span is replaced by a reduced copy of its points. */
    void ccTake();

    /** One line of the record-drain log (only while the recording debug switch is on). */
    static void appendRecordDrainBreadcrumb (const juce::String& text);
    /** "record_drain_breadcrumbs.log" in the app-data folder. */
    static juce::File getRecordDrainLogFile();

    /** The take record: what the live writing kept for ccTake. */
    struct Take
    {
        bool ccTakeActive = false;
        bool ccTakeWasRecording = false;
        int ccTakeIdleTicks = 0;
        int patternId = 0; ///< the pattern whose store the take writes (0: the main notes)
        std::set<int> ccTakeLanes;
        std::map<int, CurvePointList> ccTakeBefore;
        std::map<int, CurvePointList> ccTakeWritten;
        std::map<int, std::pair<double, double>> ccTakeRange;
        std::map<int, std::pair<double, double>> ccTakeLastPoint;
        double ccTakeCoverEnd = -1.0;
    };

    const Take& getTake() const noexcept { return take; }

    /** Milliseconds on a steady clock, which the runaway guard measures its seconds on; the tests drive it. */
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes(); };

    /** The record menu's lanes: a copy of the recorded store's lanes (taken under its lock), kept until the next
        menu, so that a choice names the lane it showed. */
    const std::vector<CCAutomationLane>& copyLanesForMenu();
    /** Whether moves of the lane's controller are recorded into it. */
    bool isLaneRecorded (int laneId) const;
    /** Flips the recording of the menu copy's lane at index (a lane never chosen starts off); false past the copy. */
    bool toggleMenuLane (int index);

private:
    void guardRunaway();
    void reportHeldStart();
    void traceCounters();
    void drainNotes();
    bool drainControllers();
    void followTakeEnd (bool pointsArrived);
    NoteSequence* takeStore();

    processor::EditorSide& side;
    std::unique_ptr<Roll> roll;
    Take take;

    /** What the guards saw of the processor's counters at their last look. */
    struct Watch
    {
        bool runawayStarted = false;
        double runawayStartMs = 0.0; ///< when the second the runaway guard counts began
        std::uint32_t runawayCount = 0;
        int lastHeldStarts = 0;
        bool heldStartsSeen = false;
        std::array<int, 4> lastTrace {};
    };
    Watch watch;

    std::map<std::pair<int, int>, int> ccLaneByController;
    const void* ccLaneMapSource = nullptr;
    std::uint64_t ccLaneMapVersion = 0;
    NoteSequence* ccLaneMapStore = nullptr;
    std::map<int, CurvePointList> ccTakePending;
    std::vector<CCAutomationLane> menuLanes;
    std::map<int, bool> recordLanes; ///< used while the roll has no map of its own

    std::map<int, bool>& armedLaneMap();
    const std::map<int, bool>& armedLaneMap() const;

    JUCE_DECLARE_NON_COPYABLE (RecordDrain)
};

} // namespace velmora::ui
