#pragma once

#include "model/notes/sequence/NoteSequenceTypes.h"
#include "model/notes/sequence/SnapshotExchange.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The CC lanes of one pattern: the live lanes, their ids and version, and the immutable snapshots they
    publish for the audio thread. Owned by the pattern's NoteSequence and guarded by its (recursive) mutex,
    which every member here takes itself except those whose names end in "Locked".

    Every change bumps the lane version and publishes the lanes; a change through findLaneForEditLocked
    only marks them changed, for publishLanesIfChanged. The audio thread reads the snapshots through
    acquirePublishedLanes (lock-free, no allocation), and writes each lane's last-sent value into a
    LaneOutput kept outside the snapshots.
*/
class CCLaneStore
{
public:
    //==============================================================================
    using LaneList = notestore::LaneList;
    using LaneOutput = notestore::LaneOutput;
    using PublishedCCLanes = notestore::PublishedCCLanes;
    using PublishedLanesGuard = SnapshotReadGuard<PublishedCCLanes>;
    using Mutex = std::recursive_mutex;
    using ScopedLock = std::lock_guard<Mutex>;

    /** The lanes of the store that owns storeMutex. */
    explicit CCLaneStore (Mutex& storeMutex);
    ~CCLaneStore();

    //==============================================================================
    // Live data (the caller holds the mutex)
    /** The live CC lanes. The caller publishes the lanes after a change. */
    LaneList& liveLanesLocked() noexcept { return lanes; }
    const LaneList& liveLanesLocked() const noexcept { return lanes; }

    /** The live lane with that id for editing, or null: marks the lanes changed and bumps the lane
        version. The caller holds the mutex for as long as it uses the pointer.
    */
    CCAutomationLane* findLaneForEditLocked (int laneId);

    /** Replaces the lanes as they are (an undo step, a named state), keeping the id counter past them; bumps
        the version and publishes.
    */
    void restoreLocked (LaneList newLanes);

    /** Bumps the version and publishes, after a change through liveLanesLocked. */
    void changedLocked();

    //==============================================================================
    // Reading (each takes the mutex)
    LaneList copyLanes() const;
    void copyLanes (LaneList& out) const;

    /** Copies the lane with that id into out; false when there is none. */
    bool getLane (int laneId, CCAutomationLane& out) const;

    /** (index, beat) of the lane's points within [from, to]. */
    std::vector<std::pair<int, double>> lanePointsInRange (int laneId, double from, double to) const;

    //==============================================================================
    // Publishing
    /** Publishes the lanes only when an edit through findLaneForEdit marked them changed. */
    bool publishLanesIfChanged();

    /** The lane version: bumped by every lane change. Read without the lock. */
    std::uint64_t getLaneVersion() const noexcept { return laneVersion.load(); }

    /** The current lanes snapshot, for identity comparisons only. */
    const PublishedCCLanes* getPublishedLanes() const noexcept { return lanesExchange.getCurrent(); }

    /** Audio thread: holds the current lanes snapshot until the guard goes. Lock-free, no allocation. */
    PublishedLanesGuard acquirePublishedLanes() noexcept { return PublishedLanesGuard (lanesExchange); }

    /** Sets every lane's last-sent value to -1, so the lanes send their values again. */
    void resetLaneOutputCache();

    //==============================================================================
    // Edits (each publishes the lanes)
    /** Adds a lane with the next lane id: channel 1, default 0.5, colour laneColour (colourIndex, or
        the lane count when negative).
    */
    int addLane (int cc, const juce::String& name, int colourIndex = -1);

    /** The same with a default value (0..1) instead of a colour choice. */
    int addLaneWithDefault (int cc, const juce::String& name, double defaultValue);

    /** Replaces the lanes (ids that are missing or repeated get fresh ones). */
    void setLanes (LaneList newLanes);

    bool setLaneName (int laneId, const juce::String& name);
    bool setLaneDefaultValue (int laneId, double value);

    /** Appends points, keeps the lane ordered by beat (stable) and re-finds region anchors. */
    bool appendLanePoints (int laneId, const CurvePointList& points);

    /** Replaces the points; each region whose two anchors are found again by beat (within 1e-6)
        takes their new indices, any other region is removed.
    */
    bool replaceLanePoints (int laneId, CurvePointList points);

    /** Replaces the lane's LFO regions. */
    bool setLaneLfos (int laneId, std::vector<CCLaneLfo> regions);

    /** Adds a point in beat order (value clamped 0..1); returns its index or -1. */
    int addLanePoint (int laneId, double beat, double value);

    /** Sets a point's beat (>= 0) and value (0..1); the lane is re-sorted and anchors follow. */
    bool setLanePoint (int laneId, int index, double beat, double value);

    /** Removes a point, the regions anchored on it, and shifts higher anchors down. */
    bool removeLanePoint (int laneId, int index);

    /** Moves captured points from beat + previousDelta to beat + newDelta (>= 0); regions anchored on
        moved points follow.
    */
    bool moveLanePoints (int laneId, const std::vector<std::pair<int, double>>& captured, double previousDelta,
                         double newDelta);

    /** A note's span before and after a move: lane points inside the old span travel with it. */
    struct LaneSpanMove
    {
        double fromStart = 0.0, fromEnd = 0.0, toStart = 0.0, toEnd = 0.0;
    };

    /** Moves each of the lane's points whose beat lies within a move's old span (ends included; the first
        such move in order wins, so a point moves once) to the same place in its new span, not below beat 0;
        region ends on moved points follow. False when nothing moved or there is no such lane.
    */
    bool moveLanePointsWithSpans (int laneId, const std::vector<LaneSpanMove>& moves);

    /** Writes region index's rendered wave into the lane's points over its span and removes it. */
    bool removeLaneLfo (int laneId, int index);

    /** Runs edit on the lane with that id under the lock, marks the lanes changed and bumps the lane
        version; false when there is no such lane. The lane must not be kept past the call.
    */
    bool findLaneForEdit (int laneId, const std::function<void (CCAutomationLane&)>& edit);

private:
    //==============================================================================
    void raiseNextLaneIdLocked();
    void publishLanesLocked();
    LaneOutput* laneOutputFor (int laneId);
    void dropUnusedLaneOutputsLocked();
    CCAutomationLane* findLaneLocked (int laneId) noexcept;
    const CCAutomationLane* findLaneLocked (int laneId) const noexcept;

    //==============================================================================
    Mutex& mutex;
    LaneList lanes;
    int nextLaneId = 1;
    std::atomic<std::uint64_t> laneVersion { 0 };
    bool lanesChanged = false;

    SnapshotExchange<PublishedCCLanes> lanesExchange;
    std::map<int, std::unique_ptr<LaneOutput>> laneOutputs;

    JUCE_DECLARE_NON_COPYABLE (CCLaneStore)
};

} // namespace velmora::model
