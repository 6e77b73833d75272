/*
 * Holds the automation lanes under a mutex and hands readers copied snapshots of them. Most edits
 * change the lane in place, then changedLocked raises the version and publishes at once;
 * findLaneForEdit only marks the change, and publishLanesIfChanged sends it out later. Snapshots
 * point at per-lane output records owned here, which must outlive each snapshot that names them.
 * LFO regions refer to their end points both by index and by beat, so an edit that inserts,
 * removes or reorders points has to bring the two back in line before publishing.
 */
#include "model/notes/sequence/CCLaneStore.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/LfoRender.h"

#include "model/notes/sequence/NoteSequenceThread.h"
#include "model/notes/types/ModelHelpers.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>

// The pattern's CC lanes. Every change bumps the lane version and publishes the lanes.

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
// Beats closer than this count as the same point when a region looks for its anchors.
constexpr double anchorTolerance = 1.0e-6;

/** Takes the next lane id from the counter. Once the counter has reached INT_MAX (a lane read from a state can
    have that id) it stays there, and the first id no lane has is taken instead.
*/
int takeLaneId (int& counter, const CCLaneStore::LaneList& lanes)
{
    // Stopping at INT_MAX avoids overflowing a signed int; the highest id given out on this path
    // is INT_MAX - 1.
    if (counter < std::numeric_limits<int>::max())
        return counter++;

    std::vector<int> used;

    for (auto& lane : lanes)
        used.push_back (lane.id);

    return nextFreeId (0, std::move (used));
}

/** The index of the point at beat (within the anchor tolerance), or -1. */
int pointAtBeat (const CurvePointList& points, double beat)
{
    // With several points on one beat, the first index wins.
    for (int i = 0; i < (int) points.size(); ++i)
        if (std::abs (points[(size_t) i].t - beat) < anchorTolerance)
            return i;

    return -1;
}

/** Re-finds each region's anchors by beat; lost anchors become -1. */
void reanchorRegions (CCAutomationLane& lane)
{
    // Goes by the stored beats and ignores the old indices, so it fits edits that leave t0 and t1
    // valid but shuffle the points. sortKeepingAnchors does the reverse and follows the indices.
    for (auto& region : lane.regions)
    {
        region.ai0 = pointAtBeat (lane.points, region.t0);
        region.ai1 = pointAtBeat (lane.points, region.t1);
    }
}

/** Sorts the points by beat (stable) and moves the region anchors with their points. */
void sortKeepingAnchors (CCAutomationLane& lane)
{
    // oldToNew gives each old index its new place: beats 1, 5, 3 give 0, 2, 1, so an anchor on
    // index 1 moves to 2. Indices that name no point, such as -1, stay as they are.
    const auto oldToNew = sortCurvePointsByT (lane.points);
    const int count = (int) oldToNew.size();

    for (auto& region : lane.regions)
    {
        if (region.ai0 >= 0 && region.ai0 < count)
            region.ai0 = oldToNew[(size_t) region.ai0];

        if (region.ai1 >= 0 && region.ai1 < count)
            region.ai1 = oldToNew[(size_t) region.ai1];
    }
}

bool finite (double a, double b) noexcept { return std::isfinite (a) && std::isfinite (b); }
} // namespace

//==============================================================================
CCLaneStore::CCLaneStore (Mutex& storeMutex)
    : mutex (storeMutex)
{
}

CCLaneStore::~CCLaneStore() = default;

CCLaneStore::LaneList CCLaneStore::copyLanes() const
{
    ScopedLock lock (mutex);
    return lanes;
}

void CCLaneStore::copyLanes (LaneList& out) const
{
    ScopedLock lock (mutex);
    out = lanes;
}

void CCLaneStore::raiseNextLaneIdLocked()
{
    // Only ever raises the counter, so restoring lanes with low ids does not bring back ids that
    // were handed out before.
    for (auto& lane : lanes)
        nextLaneId = std::max (nextLaneId, idAfter (lane.id));
}

// The caller must already hold the mutex. Unlike setLanes, this keeps the lane ids exactly as they
// come.
void CCLaneStore::restoreLocked (LaneList newLanes)
{
    lanes = std::move (newLanes);
    raiseNextLaneIdLocked();
    changedLocked();
}

//==============================================================================
bool CCLaneStore::publishLanesIfChanged()
{
    ScopedLock lock (mutex);

    if (! lanesChanged)
        return false;

    // The version was already raised by findLaneForEditLocked, so it is not raised again here.
    publishLanesLocked();
    return true;
}

CCLaneStore::LaneOutput* CCLaneStore::laneOutputFor (int laneId)
{
    // A lane id keeps the same record from one snapshot to the next, so its lastSent survives
    // edits to the lane. The records sit behind unique_ptr, so their addresses hold while the
    // container changes.
    auto& output = laneOutputs[laneId];

    if (output == nullptr)
        output = std::make_unique<LaneOutput>();

    return output.get();
}

void CCLaneStore::publishLanesLocked()
{
    // A publish carries the whole lane list, so it also delivers edits that were waiting for
    // publishLanesIfChanged.
    lanesChanged = false;

    auto snapshot = std::make_unique<PublishedCCLanes>();
    snapshot->version = laneVersion.load();
    snapshot->lanes = lanes;
    snapshot->outputs.reserve (lanes.size());

    // outputs runs parallel to lanes: entry i belongs to lane i of the same snapshot.
    for (auto& lane : lanes)
        snapshot->outputs.push_back (laneOutputFor (lane.id));

    // Publishing has to come before the clean-up: a record just created for a new lane is named by
    // no earlier snapshot and would be erased.
    lanesExchange.publish (std::move (snapshot));
    dropUnusedLaneOutputsLocked();
}

void CCLaneStore::dropUnusedLaneOutputsLocked()
{
    // An output no living snapshot points at can no longer be read by the audio thread.
    std::set<const LaneOutput*> used;

    lanesExchange.forEachAlive ([&used] (const PublishedCCLanes& snapshot)
                                { used.insert (snapshot.outputs.begin(), snapshot.outputs.end()); });

    for (auto it = laneOutputs.begin(); it != laneOutputs.end();)
        it = used.count (it->second.get()) > 0 ? std::next (it) : laneOutputs.erase (it);
}

void CCLaneStore::resetLaneOutputCache()
{
    ScopedLock lock (mutex);

    // -1 lies below the 0 to 1 range that the point edits here clamp values to.
    for (auto& entry : laneOutputs)
        entry.second->lastSent.store (-1.0);
}

void CCLaneStore::changedLocked()
{
    // The version goes up first so that the snapshot carries the new number.
    laneVersion.fetch_add (1);
    publishLanesLocked();
}

//==============================================================================
CCAutomationLane* CCLaneStore::findLaneLocked (int laneId) noexcept
{
    for (auto& lane : lanes)
        if (lane.id == laneId)
            return &lane;

    return nullptr;
}

const CCAutomationLane* CCLaneStore::findLaneLocked (int laneId) const noexcept
{
    for (auto& lane : lanes)
        if (lane.id == laneId)
            return &lane;

    return nullptr;
}

// Marks the lane as changed before the caller has touched it, so call it only when an edit
// follows. The pointer holds only while the mutex is held and no lane is added or removed.
CCAutomationLane* CCLaneStore::findLaneForEditLocked (int laneId)
{
    auto* lane = findLaneLocked (laneId);

    if (lane != nullptr)
    {
        lanesChanged = true;
        laneVersion.fetch_add (1);
    }

    return lane;
}

// Runs edit with the mutex held and does not publish; the result goes out with the next publish.
// For an unknown id, edit is not called.
bool CCLaneStore::findLaneForEdit (int laneId, const std::function<void (CCAutomationLane&)>& edit)
{
    notestore::assertEditThread();
    ScopedLock lock (mutex);

    if (auto* lane = findLaneForEditLocked (laneId))
    {
        edit (*lane);
        return true;
    }

    return false;
}

// Leaves out untouched when no lane has the id.
bool CCLaneStore::getLane (int laneId, CCAutomationLane& out) const
{
    ScopedLock lock (mutex);

    if (auto* lane = findLaneLocked (laneId))
    {
        out = *lane;
        return true;
    }

    return false;
}

//==============================================================================
int CCLaneStore::addLane (int cc, const juce::String& name, int colourIndex)
{
    notestore::assertEditThread();
    ScopedLock lock (mutex);
    // Lifts the counter past ids already in the list, so that the new id clashes with none of
    // them.
    raiseNextLaneIdLocked();

    CCAutomationLane lane;
    lane.id = takeLaneId (nextLaneId, lanes);
    lane.cc = cc;
    lane.name = name;
    lane.channel = 1;
    lane.defaultValue = 0.5;
    // A negative colourIndex picks the colour by the number of lanes before this one is added.
    lane.colour = laneColour (colourIndex < 0 ? (int) lanes.size() : colourIndex);
    lanes.push_back (lane);

    changedLocked();
    return lane.id;
}

// Takes the mutex here and again in both calls, so it must be one that the same thread can lock
// repeatedly. Publishes first with the default of 0.5 and then with the given value; a value that
// is not finite leaves 0.5 in place.
int CCLaneStore::addLaneWithDefault (int cc, const juce::String& name, double defaultValue)
{
    notestore::assertEditThread();
    ScopedLock lock (mutex);
    const int id = addLane (cc, name, -1);
    setLaneDefaultValue (id, defaultValue);
    return id;
}

void CCLaneStore::setLanes (LaneList newLanes)
{
    notestore::assertEditThread();
    ScopedLock lock (mutex);
    lanes = std::move (newLanes);

    // Starting from 0 keeps negative ids from pulling the counter below the valid range.
    int highest = 0;

    for (auto& lane : lanes)
        highest = std::max (highest, lane.id);

    // Set from the highest id before any lane is renumbered, so a fresh id does not collide with a
    // lane further down the list.
    nextLaneId = idAfter (highest);
    std::set<int> seen;

    // The first lane with an id keeps it: with ids 3, 3, 0 the first 3 stays and the other two get
    // new ids.
    for (auto& lane : lanes)
        if (lane.id <= 0 || ! seen.insert (lane.id).second)
            lane.id = takeLaneId (nextLaneId, lanes);

    changedLocked();
}

bool CCLaneStore::setLaneName (int laneId, const juce::String& name)
{
    notestore::assertEditThread();
    ScopedLock lock (mutex);
    auto* lane = findLaneLocked (laneId);

    if (lane == nullptr)
        return false;

    lane->name = name;
    changedLocked();
    return true;
}

bool CCLaneStore::setLaneDefaultValue (int laneId, double value)
{
    notestore::assertEditThread();
    ScopedLock lock (mutex);
    auto* lane = findLaneLocked (laneId);

    // std::clamp passes NaN through, so it has to be turned away here.
    if (lane == nullptr || ! std::isfinite (value))
        return false;

    lane->defaultValue = std::clamp (value, 0.0, 1.0);
    changedLocked();
    return true;
}

bool CCLaneStore::appendLanePoints (int laneId, const CurvePointList& points)
{
    notestore::assertEditThread();
    ScopedLock lock (mutex);
    auto* lane = findLaneLocked (laneId);

    if (lane == nullptr || points.empty())
        return false;

    lane->points.insert (lane->points.end(), points.begin(), points.end());
    sortByT (lane->points);
    // The sort may have moved existing points, so the old indices can name the wrong ones. A
    // region whose beat has no point stays, with -1 as its anchor.
    reanchorRegions (*lane);
    changedLocked();
    return true;
}

// Unlike appendLanePoints, this removes a region when either of its anchor beats has no point in
// the new list.
bool CCLaneStore::replaceLanePoints (int laneId, CurvePointList points)
{
    notestore::assertEditThread();
    ScopedLock lock (mutex);
    auto* lane = findLaneLocked (laneId);

    if (lane == nullptr)
        return false;

    sortByT (points);
    lane->points = std::move (points);

    // Runs backwards so that an erase does not shift regions still to be checked.
    for (int r = (int) lane->regions.size(); --r >= 0;)
    {
        auto& region = lane->regions[(size_t) r];
        const int a = pointAtBeat (lane->points, region.t0);
        const int b = pointAtBeat (lane->points, region.t1);

        if (a >= 0 && b >= 0)
        {
            region.ai0 = a;
            region.ai1 = b;
        }
        else
        {
            lane->regions.erase (lane->regions.begin() + r);
        }
    }

    changedLocked();
    return true;
}

// Takes the regions as they come: ai0 and ai1 must already match the lane's points, as nothing is
// looked up or rendered here.
bool CCLaneStore::setLaneLfos (int laneId, std::vector<CCLaneLfo> regions)
{
    notestore::assertEditThread();
    ScopedLock lock (mutex);
    auto* lane = findLaneLocked (laneId);

    if (lane == nullptr)
        return false;

    lane->regions = std::move (regions);
    changedLocked();
    return true;
}

int CCLaneStore::addLanePoint (int laneId, double beat, double value)
{
    notestore::assertEditThread();
    if (! finite (beat, value))
        return -1;

    ScopedLock lock (mutex);
    auto* lane = findLaneLocked (laneId);

    if (lane == nullptr)
        return -1;

    const double t = std::max (0.0, beat);
    // Needs the points sorted by beat. A new point goes after those on the same beat: adding 1 to
    // beats 0, 1, 1, 2 gives index 3.
    auto at = std::upper_bound (lane->points.begin(), lane->points.end(), t,
                                [] (double x, const CurvePoint& p) { return x < p.t; });
    // Worked out before the insert, which makes the iterator invalid.
    const int index = (int) (at - lane->points.begin());
    lane->points.insert (at, CurvePoint (t, std::clamp (value, 0.0, 1.0)));

    for (auto& region : lane->regions)
    {
        // an index read from a state can be INT_MAX: it names no point and stays as it is
        if (region.ai0 >= index && region.ai0 < std::numeric_limits<int>::max())
            ++region.ai0;

        if (region.ai1 >= index && region.ai1 < std::numeric_limits<int>::max())
            ++region.ai1;
    }

    changedLocked();
    return index;
}

bool CCLaneStore::setLanePoint (int laneId, int index, double beat, double value)
{
    notestore::assertEditThread();
    if (! finite (beat, value))
        return false;

    ScopedLock lock (mutex);
    auto* lane = findLaneLocked (laneId);

    if (lane == nullptr || index < 0 || index >= (int) lane->points.size())
        return false;

    auto& point = lane->points[(size_t) index];
    point.t = std::max (0.0, beat);
    point.value = std::clamp (value, 0.0, 1.0);
    // The point may land at another index, so the caller's index can name a different point
    // afterwards.
    sortKeepingAnchors (*lane);
    changedLocked();
    return true;
}

bool CCLaneStore::removeLanePoint (int laneId, int index)
{
    notestore::assertEditThread();
    ScopedLock lock (mutex);
    auto* lane = findLaneLocked (laneId);

    if (lane == nullptr || index < 0 || index >= (int) lane->points.size())
        return false;

    lane->points.erase (lane->points.begin() + index);

    auto& regions = lane->regions;
    // Compares with the old indices, so it must run before they are lowered: after removing point
    // 2, an anchor on 3 becomes 2 and would otherwise look like the removed one. Anchors 1 and 4
    // become 1 and 3.
    regions.erase (std::remove_if (regions.begin(), regions.end(),
                                   [index] (const CCLaneLfo& r) { return r.ai0 == index || r.ai1 == index; }),
                   regions.end());

    for (auto& region : regions)
    {
        if (region.ai0 > index)
            --region.ai0;

        if (region.ai1 > index)
            --region.ai1;
    }

    changedLocked();
    return true;
}

// Both ends of the range count. The index and beat pairs have the form moveLanePoints takes as
// captured.
std::vector<std::pair<int, double>> CCLaneStore::lanePointsInRange (int laneId, double from, double to) const
{
    ScopedLock lock (mutex);
    std::vector<std::pair<int, double>> result;

    if (auto* lane = findLaneLocked (laneId))
        for (int i = 0; i < (int) lane->points.size(); ++i)
            if (lane->points[(size_t) i].t >= from && lane->points[(size_t) i].t <= to)
                result.emplace_back (i, lane->points[(size_t) i].t);

    return result;
}

// Moves points step by step from their captured beats: each is looked up where the previous step
// left it and placed anew. With a captured beat of 4, previousDelta 0.5 and newDelta 0.75, the
// point at 4.5 goes to 4.75. Placing from the captured beat keeps rounding from building up over
// many steps.
bool CCLaneStore::moveLanePoints (int laneId, const std::vector<std::pair<int, double>>& captured, double previousDelta,
                                  double newDelta)
{
    notestore::assertEditThread();
    if (! finite (previousDelta, newDelta))
        return false;

    ScopedLock lock (mutex);
    auto* lane = findLaneLocked (laneId);

    if (lane == nullptr)
        return false;

    auto& points = lane->points;
    std::set<int> moved;

    for (auto& [index, beat] : captured)
    {
        // Sorting after an earlier step may have changed the indices, so points are found by beat.
        juce::ignoreUnused (index);

        for (int i = 0; i < (int) points.size(); ++i)
        {
            // Skipping points already moved matters when one lands on another's old beat: moving
            // beats 1 and 2 by 1 puts the first on 2, where the second lookup would find it again.
            if (moved.count (i) == 0 && std::abs (points[(size_t) i].t - (beat + previousDelta)) <= 1.0e-9)
            {
                points[(size_t) i].t = std::max (0.0, beat + newDelta);
                moved.insert (i);
                break;
            }
        }
    }

    const double shift = newDelta - previousDelta;

    if (std::abs (shift) > 1.0e-12)
    {
        for (auto& region : lane->regions)
        {
            // moved and the anchors both hold indices from before the sort, so this loop has to
            // run before sortKeepingAnchors.
            const bool startMoved = moved.count (region.ai0) > 0;
            const bool endMoved = moved.count (region.ai1) > 0;

            if (! startMoved && ! endMoved)
                continue;

            if (startMoved)
                region.t0 = std::max (0.0, region.t0 + shift);

            if (endMoved)
                region.t1 = std::max (0.0, region.t1 + shift);

            for (auto& p : region.renderedPoints)
                p.t = std::max (0.0, p.t + shift);
        }
    }

    sortKeepingAnchors (*lane);
    changedLocked();
    return true;
}

bool CCLaneStore::moveLanePointsWithSpans (int laneId, const std::vector<LaneSpanMove>& moves)
{
    notestore::assertEditThread();
    // Where a beat inside a move's old span lands in its new span; the span's length may change
    const auto mapped = [] (const LaneSpanMove& m, double beat)
    {
        const double from = m.fromEnd - m.fromStart;
        // A point halfway through the old span lands halfway through the new one: moving 4..8 to
        // 10..12 sends beat 6 to 11. A span of no length sends its points to toStart.
        const double frac = from > 1.0e-12 ? (beat - m.fromStart) / from : 0.0;
        return std::max (0.0, m.toStart + frac * (m.toEnd - m.toStart));
    };

    const auto moveFor = [&moves] (double beat) -> const LaneSpanMove*
    {
        // Both ends belong to the span, and the first match wins, so a beat on a shared edge
        // follows the move listed earlier.
        for (const auto& m : moves)
            if (beat >= m.fromStart && beat <= m.fromEnd)
                return &m;

        return nullptr;
    };

    ScopedLock lock (mutex);
    auto* lane = findLaneLocked (laneId);

    if (lane == nullptr)
        return false;

    // Checked before any point is written, so a bad move leaves the lane unchanged.
    for (const auto& m : moves)
        if (! finite (m.fromStart, m.fromEnd) || ! finite (m.toStart, m.toEnd))
            return false;

    bool anyMoved = false;
    std::set<int> moved;

    // Each point is visited once, so one that lands inside another move's old span is not moved a
    // second time.
    for (int i = 0; i < (int) lane->points.size(); ++i)
    {
        auto& point = lane->points[(size_t) i];

        if (const auto* m = moveFor (point.t))
        {
            const double to = mapped (*m, point.t);
            anyMoved = anyMoved || std::abs (to - point.t) > 1.0e-12;
            point.t = to;
            moved.insert (i);
        }
    }

    // When no point goes further than 1e-12, no new version is made.
    if (! anyMoved)
        return false;

    for (auto& region : lane->regions)
    {
        if (moved.count (region.ai0) == 0 && moved.count (region.ai1) == 0)
            continue;

        // Must be read before t0 is overwritten. An index found in moved is a real point, which
        // makes the lookup valid even though anchors can be -1. With t0 at 4 and its point now at
        // 10, the rendered points shift by 6; if only the end moved, they stay.
        const double shift0 = moved.count (region.ai0) > 0 ? lane->points[(size_t) region.ai0].t - region.t0 : 0.0;

        if (moved.count (region.ai0) > 0)
            region.t0 = lane->points[(size_t) region.ai0].t;

        if (moved.count (region.ai1) > 0)
            region.t1 = lane->points[(size_t) region.ai1].t;

        for (auto& p : region.renderedPoints)
            p.t = std::max (0.0, p.t + shift0);
    }

    sortKeepingAnchors (*lane);
    changedLocked();
    return true;
}

bool CCLaneStore::removeLaneLfo (int laneId, int index)
{
    notestore::assertEditThread();
    ScopedLock lock (mutex);
    auto* lane = findLaneLocked (laneId);

    if (lane == nullptr || index < 0 || index >= (int) lane->regions.size())
        return false;

    const auto region = lane->regions[(size_t) index];

    // Puts the region's renderedPoints in place of the lane's points from t0 to t1; without any,
    // the lane's points stay as they are.
    if (! region.renderedPoints.empty())
    {
        // Lets points on t0 and t1 count as inside despite rounding.
        constexpr double eps = 1.0e-9;
        auto& points = lane->points;
        points.erase (std::remove_if (points.begin(), points.end(),
                                      [&] (const CurvePoint& p)
                                      { return p.t >= region.t0 - eps && p.t <= region.t1 + eps; }),
                      points.end());
        points.insert (points.end(), region.renderedPoints.begin(), region.renderedPoints.end());
        sortByT (points);
    }

    // The region goes before the other regions are re-anchored and rebaked, so it takes no part in
    // either step.
    lane->regions.erase (lane->regions.begin() + index);
    reanchorRegions (*lane);
    rebakeLaneLfoRegions (*lane);
    changedLocked();
    return true;
}

} // namespace velmora::model
