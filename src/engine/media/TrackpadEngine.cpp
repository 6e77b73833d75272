/*
 * Turns scans of trackpad touches into MIDI messages. processTouchFrame() sorts the touches by id,
 * releases contacts whose finger has gone, lands new ones, moves held ones and then lets
 * runGestures() derive values from the fingers in each region that has routes. A contact that
 * plays a note holds one of channels 2 to 15 for itself, so its bend, slide and pressure leave
 * other contacts alone. Values are compared with the last one stored and repeats are dropped.
 * setLayout() and processTouchFrame() hold the mutex throughout, so output runs under it and must
 * not call back into a method that locks.
 */
#include "engine/media/TrackpadEngine.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace trackpadmodel = model::trackpad;

namespace
{
// Channel 1 is left out because runGestures() sends its controller, pitch wheel and pressure
// routes there.
constexpr int trackpadFirstChannel = 2;
constexpr int trackpadChannelCount = 14; // channels 2..15
// Kept just below 1 so that a touch on the far edge still falls in the last cell: with 4 columns,
// 0.9999 gives column 3, while 1.0 would give column 4.
constexpr float trackpadHitLimit = 0.9999f;

int trackpadRound (double value) noexcept { return (int) std::round (value); }

int trackpadClampInt (int value, int low, int high) noexcept { return std::clamp (value, low, high); }

// A negative pressure or size counts as not reported. Size stands in for missing pressure, with
// 0.15 to 1.35 spread over 0 to 1, so 0.75 gives about 0.5. A reported pressure is passed on
// unclamped; trackpadPressureValue() limits it.
float trackpadPressureLevel (const trackpadmodel::Touch& touch) noexcept
{
    if (touch.pressure >= 0.0f)
        return touch.pressure;

    if (touch.size >= 0.0f)
        return std::clamp ((touch.size - 0.15f) / 1.2f, 0.0f, 1.0f);

    return 0.0f;
}

int trackpadPressureValue (const trackpadmodel::Touch& touch) noexcept
{
    return trackpadClampInt (trackpadRound (trackpadPressureLevel (touch) * 127.0), 0, 127);
}

/** An angle brought into -pi..pi by whole turns. */
float trackpadWrapAngle (float angle) noexcept
{
    constexpr auto pi = juce::MathConstants<float>::pi;
    constexpr auto twoPi = juce::MathConstants<float>::twoPi;

    // A NaN let through here would stay in the summed turn of a gesture for as long as the gesture
    // lasts.
    if (! std::isfinite (angle))
        return 0.0f;

    // The remainder is less than one turn in size, so a single correction is enough: 3.5 becomes
    // 3.5 - 6.283 = -2.783.
    angle = std::fmod (angle, twoPi);

    if (angle > pi)
        angle -= twoPi;
    else if (angle < -pi)
        angle += twoPi;

    return angle;
}
} // namespace

// A scan yields at most maxTouches snapshots, so filling the list in processTouchFrame() needs no
// allocation.
TrackpadEngine::TrackpadEngine() { snapshots.reserve (model::trackpad::Frame::maxTouches); }

TrackpadEngine::~TrackpadEngine() = default;

//==============================================================================
void TrackpadEngine::setLayout (const model::trackpad::Layout& newLayout)
{
    const std::lock_guard<std::mutex> lock (mutex);
    // Must come before the layout is replaced: contacts and gesture states refer to regions by
    // index, and those indices mean nothing in the new layout.
    releaseAll();
    layout = newLayout;
}

std::vector<TouchSnapshot> TrackpadEngine::getTouchSnapshots()
{
    const std::lock_guard<std::mutex> lock (mutex);
    return snapshots;
}

// Gives one value per route, -1 where none has been worked out yet, and an empty list for an index
// outside the layout. Values stored while muted are included, so a result does not prove that a
// message was sent.
std::vector<int> TrackpadEngine::getRouteValues (int regionIndex)
{
    const std::lock_guard<std::mutex> lock (mutex);
    std::vector<int> values;

    if (regionIndex < 0 || regionIndex >= (int) layout.regions.size())
        return values;

    const auto& routes = layout.regions[(size_t) regionIndex].routes;
    values.assign (routes.size(), -1);

    if (const auto state = gestureStates.find (regionIndex); state != gestureStates.end())
        for (size_t i = 0; i < routes.size(); ++i)
            if (const auto last = state->second.lastValues.find ((int) i); last != state->second.lastValues.end())
                values[i] = last->second;

    return values;
}

// Takes no lock itself; setLayout() calls it with the mutex held, and locking again here would
// deadlock. Clearing gestureStates also forgets the last route values, so the next scan with
// fingers in a region sends them afresh.
void TrackpadEngine::releaseAll()
{
    for (auto& entry : contacts)
        sendNoteOff (entry.second);

    contacts.clear();
    snapshots.clear();
    gestureStates.clear();
}

//==============================================================================
void TrackpadEngine::processTouchFrame (const model::trackpad::Frame& frame)
{
    const std::lock_guard<std::mutex> lock (mutex);
    snapshots.clear();

    // The scan's touches by id, ascending; a later touch with the same id replaces an earlier one.
    const trackpadmodel::Touch* touches[model::trackpad::Frame::maxTouches] {};
    int count = 0;
    // The count comes with the frame, so it is limited to the size of the touches array before it
    // is used.
    const int available = std::clamp (frame.count, 0, model::trackpad::Frame::maxTouches);

    for (int i = 0; i < available; ++i)
    {
        const auto& touch = frame.touches[i];
        int at = 0;

        // Insertion sort by id: ids 7, 3, 7 end up as 3, 7, with the third touch standing for id
        // 7.
        while (at < count && touches[at]->id < touch.id)
            ++at;

        if (at < count && touches[at]->id == touch.id)
        {
            touches[at] = &touch;
            continue;
        }

        for (int j = count; j > at; --j)
            touches[j] = touches[j - 1];

        touches[at] = &touch;
        ++count;
    }

    const auto inScan = [&] (int id)
    { return std::any_of (touches, touches + count, [id] (const trackpadmodel::Touch* t) { return t->id == id; }); };

    // Releases come before landings, so a channel given up in this scan can be taken by a finger
    // that lands in the same scan.
    for (auto it = contacts.begin(); it != contacts.end();)
    {
        if (inScan (it->first))
        {
            ++it;
            continue;
        }

        sendNoteOff (it->second);
        it = contacts.erase (it);
    }

    // While playing is false, contacts and gesture values are still followed but their messages
    // are held back. Note-offs ignore this flag, so a note that began before the stop still ends
    // when its finger lifts.
    muted = ! playing;

    for (int i = 0; i < count; ++i)
    {
        const auto& touch = *touches[i];
        auto found = contacts.find (touch.id);

        if (found == contacts.end())
        {
            // The contact joins the map after land() has run, so the channel search in there sees
            // just the other contacts.
            TouchContact contact;
            land (touch, contact);
            found = contacts.emplace (touch.id, contact).first;
        }
        else
        {
            move (touch, found->second);
        }

        const auto& c = found->second;
        TouchSnapshot s;
        s.id = touch.id;
        s.x = touch.x;
        s.y = touch.y;
        s.size = touch.size;
        s.region = c.region;
        s.note = c.note;
        // Reverses bendValue(): with a bendRange of 48, a stored 12288 is 4096 / 8192 * 48 = 24
        // semitones. A negative lastBend means no bend was set.
        s.bend = c.lastBend >= 0 ? (float) (c.lastBend - 8192) / 8192.0f * (float) bendRange : 0.0f;
        s.slide = c.lastSlide;
        s.pressure = c.lastPressure;
        snapshots.push_back (s);
    }

    // Has to follow the loop above, since it finds the region of each finger through contacts.
    runGestures (touches, count);
    muted = false;
}

//==============================================================================
void TrackpadEngine::land (const trackpadmodel::Touch& touch, TouchContact& contact)
{
    const float hx = std::clamp (touch.x, 0.0f, trackpadHitLimit);
    const float hy = std::clamp (touch.y, 0.0f, trackpadHitLimit);
    // The unclamped landing point is the origin from which move() measures slide and pad bend.
    contact.startX = touch.x;
    contact.startY = touch.y;

    int hit = -1;

    // Searched from the last region to the first, so where regions overlap the later one takes the
    // touch.
    for (int i = (int) layout.regions.size(); --i >= 0;)
        if (layout.regions[(size_t) i].rect.contains (hx, hy))
        {
            hit = i;
            break;
        }

    if (hit < 0)
        return;

    contact.region = hit;
    const auto& region = layout.regions[(size_t) hit];

    // The contact keeps its region, which runGestures() needs to count the finger, but gets no
    // channel and no note.
    if (region.kind == trackpadmodel::RegionKind::Gestures)
        return;

    int channel = 0;

    // The search starts after the channel handed out last and wraps: with nextChannel at 13 it
    // tries 15, then 2, then 3. A channel just released is therefore not reused at once while
    // others are free.
    for (int j = 0; j < trackpadChannelCount && channel == 0; ++j)
    {
        const int candidate = trackpadFirstChannel + (nextChannel + j) % trackpadChannelCount;
        // Bit n of busyChannels stands for channel n. A channel is also taken while another
        // contact holds it, even if that contact landed muted.
        const bool busy = ((busyChannels >> candidate) & 1u) != 0
                          || std::any_of (contacts.begin(), contacts.end(),
                                          [candidate] (const auto& e) { return e.second.channel == candidate; });

        if (! busy)
        {
            channel = candidate;
            nextChannel = (nextChannel + j + 1) % trackpadChannelCount;
        }
    }

    // All 14 channels are taken. The contact is still stored, without a region, so the finger
    // stays silent until it lifts and is not landed again on the next scan.
    if (channel == 0)
    {
        contact.region = -1;
        return;
    }

    contact.channel = channel;

    if (region.kind == trackpadmodel::RegionKind::Strip)
    {
        contact.pitch = stripPitch (region, touch.x, touch.y);

        if (region.keyMode != 0)
            contact.pitch = nearestKeyNote (region, stripRow (region, touch.y), contact.pitch);

        // The note is a whole number and the first bend is zero, so a landing between two
        // semitones starts on the nearer one.
        contact.note = trackpadClampInt (trackpadRound (contact.pitch), 0, 127);
    }
    else
    {
        const float u = std::clamp ((touch.x - region.rect.x) / region.rect.w, 0.0f, trackpadHitLimit);
        const float v = std::clamp ((touch.y - region.rect.y) / region.rect.h, 0.0f, trackpadHitLimit);
        const int column = (int) ((float) region.cols * u);
        const int rowFromTop = (int) ((float) region.rows * v);
        // Touch rows count from the top but cells count from the bottom left. In a 4 by 4 grid,
        // column 1 of the bottom row is 1 + 4 * (4 - 3 - 1) = 1, and column 1 of the top row is
        // 13.
        const int cell = column + region.cols * (region.rows - rowFromTop - 1);

        // A note set for the cell wins, then the kit pad of the same index if the region uses the
        // kit, then baseNote counted up by cell.
        if (cell >= 0 && cell < (int) region.cellNotes.size() && region.cellNotes[(size_t) cell] >= 0)
            contact.note = region.cellNotes[(size_t) cell];
        else if (region.fromKit && cell >= 0 && cell < (int) kitPads.size())
            contact.note = trackpadClampInt (kitPads[(size_t) cell].note, 0, 127);
        else
            contact.note = trackpadClampInt (region.baseNote + cell, 0, 127);
    }

    // Expression goes out before the note-on, and is forced, because the channel may still carry
    // the bend and slide of an earlier note. The start values are a centred bend of 8192 and a
    // slide of 64.
    sendBend (contact, 0.0f, true);
    sendSlide (contact, 0.5f, true);

    if (region.sizeToPressure)
        sendPressure (contact, trackpadPressureValue (touch), true);

    // A size of 1.0 gives 85 + 25 = 110, and from 1.2 up the result is 127. The lower limit is 1
    // because a note-on with velocity 0 is read as a note-off.
    const int velocity = region.velMode == 1 || touch.size < 0.0f
                             ? region.fixedVel
                             : trackpadClampInt (trackpadRound (touch.size * 85.0 + 25.0), 1, 127);

    if (! muted)
        emit (juce::MidiMessage::noteOn (contact.channel, contact.note, (juce::uint8) velocity));

    // Remembered per contact so that sendNoteOff() sends an off just for notes that were really
    // started.
    contact.sounding = ! muted;
}

void TrackpadEngine::move (const trackpadmodel::Touch& touch, TouchContact& contact)
{
    // Contacts that found no region or no free channel, and fingers in gesture regions, have
    // nothing to move.
    if (contact.region < 0 || contact.note < 0 || contact.region >= (int) layout.regions.size())
        return;

    const auto& region = layout.regions[(size_t) contact.region];

    if (region.kind == trackpadmodel::RegionKind::Strip)
    {
        // With slide 2 the pitch stays put, with 1 it steps between notes of the key, and
        // otherwise it glides.
        if (region.slide != 2)
        {
            // The row is taken from the landing height, so drifting up or down changes the slide
            // but cannot jump the pitch to another row.
            auto pitch = stripPitch (region, touch.x, contact.startY);

            if (region.slide == 1)
                pitch = nearestKeyNote (region, stripRow (region, contact.startY), pitch);

            sendBend (contact, pitch - (float) contact.note, false);
        }

        // Slide is 0.5 at the landing height and reaches 1 half a row further up, as y grows
        // downwards. With rows 0.2 high, moving up 0.05 gives 0.75, sent as 95. The floor of 0.05
        // keeps thin rows from making it too sensitive.
        const float rowHeight = std::max (region.rect.h / (float) region.stripRows, 0.05f);
        sendSlide (contact, std::clamp ((contact.startY - touch.y) / rowHeight + 0.5f, 0.0f, 1.0f), false);
    }
    else if (region.kind == trackpadmodel::RegionKind::Pads && region.padBends)
    {
        const float cellWidth = std::max (region.rect.w / (float) region.cols, 0.01f);
        const float cellHeight = std::max (region.rect.h / (float) region.rows, 0.01f);
        // Moving sideways by one cell width bends by padBendSt semitones.
        sendBend (contact, (touch.x - contact.startX) / cellWidth * region.padBendSt, false);
        sendSlide (contact, std::clamp ((contact.startY - touch.y) / cellHeight + 0.5f, 0.0f, 1.0f), false);
    }

    if (region.kind != trackpadmodel::RegionKind::Gestures && region.sizeToPressure)
        sendPressure (contact, trackpadPressureValue (touch), false);
}

//==============================================================================
void TrackpadEngine::runGestures (const trackpadmodel::Touch* const* touches, int count)
{
    constexpr auto pi = juce::MathConstants<float>::pi;

    for (int index = 0; index < (int) layout.regions.size(); ++index)
    {
        const auto& region = layout.regions[(size_t) index];

        if (region.routes.empty())
            continue;

        const trackpadmodel::Touch* fingers[model::trackpad::Frame::maxTouches] {};
        int numFingers = 0;

        // Touches arrive sorted by id, so fingers[0] and fingers[1] stay the same pair while those
        // two are held, whatever order the scan lists them in.
        for (int i = 0; i < count; ++i)
            if (const auto c = contacts.find (touches[i]->id); c != contacts.end() && c->second.region == index)
                fingers[numFingers++] = touches[i];

        auto& state = gestureStates[index];

        // With no finger left the baseline is dropped, but lastValues stays: the controls keep
        // their last value and nothing is sent to return them to rest.
        if (numFingers == 0)
        {
            state.active = false;
            continue;
        }

        const auto& first = *fingers[0];
        float cx = 0.0f, cy = 0.0f, size = 0.0f;

        for (int i = 0; i < numFingers; ++i)
        {
            cx += fingers[i]->x;
            cy += fingers[i]->y;
            size = std::max (size, fingers[i]->size);
        }

        cx /= (float) numFingers;
        cy /= (float) numFingers;

        float pinch = 0.0f, rotate = 0.0f, dragX = 0.0f, dragY = 0.0f;

        if (numFingers >= 2)
        {
            const float dx = fingers[1]->x - first.x;
            const float dy = fingers[1]->y - first.y;
            const float distance = std::hypot (dx, dy);
            const float angle = std::atan2 (dy, dx);

            // The first scan with two fingers sets the baseline, so pinch, rotate and both drags
            // start at 0 wherever the fingers land.
            if (! state.active)
            {
                state.active = true;
                state.baseDistance = distance;
                state.baseAngle = angle;
                state.baseCentreX = cx;
                state.baseCentreY = cy;
                state.lastAngle = angle;
                state.turn = 0.0f;
            }

            // The turn is followed from scan to scan, so neither the seam of atan2 nor a turn past half a turn
            // from the baseline makes the value jump.
            state.turn += trackpadWrapAngle (angle - state.lastAngle);
            state.lastAngle = angle;

            // Pinch and drag reach full scale after half the pad's unit length, and rotate after a
            // quarter turn. Upward drag is positive.
            pinch = (distance - state.baseDistance) * 2.0f;
            rotate = state.turn / (pi / 2.0f);
            dragX = (cx - state.baseCentreX) * 2.0f;
            dragY = (state.baseCentreY - cy) * 2.0f;
        }
        else
        {
            // Back to one finger: the two-finger measures fall to 0, and a second finger will set
            // a new baseline.
            state.active = false;
        }

        const auto& r = region.rect;
        // The order is fixed by route.source, which indexes this array. Heights are flipped so
        // that the top of the region gives 1.
        const float measures[model::trackpad::numGestureSources] = {
            std::clamp ((first.x - r.x) / r.w, 0.0f, 1.0f),
            std::clamp (1.0f - (first.y - r.y) / r.h, 0.0f, 1.0f),
            std::clamp ((float) numFingers / 5.0f, 0.0f, 1.0f),
            std::clamp (pinch, -1.0f, 1.0f),
            std::clamp (rotate, -1.0f, 1.0f),
            std::clamp (dragX, -1.0f, 1.0f),
            std::clamp (dragY, -1.0f, 1.0f),
            std::clamp ((cx - r.x) / r.w, 0.0f, 1.0f),
            std::clamp (1.0f - (cy - r.y) / r.h, 0.0f, 1.0f),
            std::clamp ((size - 0.15f) / 1.2f, 0.0f, 1.0f),
        };

        for (int i = 0; i < (int) region.routes.size(); ++i)
        {
            const auto& route = region.routes[(size_t) i];

            // Also keeps the index into measures in range.
            if (route.target < 0 || route.target > trackpadmodel::RouteTarget::last || route.source < 0
                || route.source >= model::trackpad::numGestureSources)
                continue;

            const bool bipolar = model::trackpad::isBipolarSource (route.source);
            const float level = measures[route.source];
            const bool bendTarget = route.target == trackpadmodel::RouteTarget::pitchWheel
                                    || route.target == trackpadmodel::RouteTarget::keyboardBend;
            int value = 0;

            // A bend needs a signed level, so a one-sided 0 to 1 is stretched to -1 to 1. A level
            // of 0.75 with depth 2 gives 0.5 * 2 = 1 semitone.
            if (bendTarget)
                value = bendValue ((bipolar ? level : 2.0f * level - 1.0f) * route.depth);
            else
            {
                // Two-sided sources rest at the middle, 64. For one-sided ones a negative depth
                // starts from the top: level 0.25 at depth -1 gives 0.75, sent as 95.
                const double n =
                    bipolar ? 0.5 + 0.5 * route.depth * level : route.depth * level + (route.depth < 0.0f ? 1.0 : 0.0);
                value = trackpadClampInt (trackpadRound (n * 127.0), 0, 127);
            }

            auto last = state.lastValues.find (i);

            if (last != state.lastValues.end() && last->second == value)
                continue;

            // Stored ahead of the muted check, so getRouteValues() follows the gesture while
            // nothing is sent.
            state.lastValues[i] = value;

            if (muted)
                continue;

            // Targets up to 127 are controller numbers. The keyboard targets in the last branch go
            // to each channel from 2 to 15 whose bit is set in busyChannels.
            if (route.target <= 127)
                emit (juce::MidiMessage::controllerEvent (1, route.target, value));
            else if (route.target == trackpadmodel::RouteTarget::pitchWheel)
                emit (juce::MidiMessage::pitchWheel (1, value));
            else if (route.target == trackpadmodel::RouteTarget::channelPressure)
                emit (juce::MidiMessage::channelPressureChange (1, value));
            else
                for (int channel = trackpadFirstChannel; channel < trackpadFirstChannel + trackpadChannelCount;
                     ++channel)
                {
                    if (((busyChannels >> channel) & 1u) == 0)
                        continue;

                    if (route.target == trackpadmodel::RouteTarget::keyboardBend)
                        emit (juce::MidiMessage::pitchWheel (channel, value));
                    else if (route.target == trackpadmodel::RouteTarget::keyboardSlide)
                        emit (juce::MidiMessage::controllerEvent (channel, 74, value));
                    else
                        emit (juce::MidiMessage::channelPressureChange (channel, value));
                }
        }
    }
}

//==============================================================================
int TrackpadEngine::stripRow (const trackpadmodel::TrackpadRegion& region, float y) const noexcept
{
    // Rows count from the bottom: with 3 rows, a touch a tenth of the way down is in row 2.
    const float v = std::clamp ((y - region.rect.y) / region.rect.h, 0.0f, trackpadHitLimit);
    return region.stripRows - (int) ((float) region.stripRows * v) - 1;
}

// Holds the pitch on a semitone within c of it, then eases towards the halfway point. There e is 1
// and the offset 0.5, so the curves of two neighbouring semitones meet without a jump. With
// snapZone 0, 60.25 has e = 0.5 and becomes 60.1875.
float TrackpadEngine::snapPitch (const trackpadmodel::TrackpadRegion& region, float a) const noexcept
{
    const float r = std::round (a);
    // The cap of 0.45 keeps the divisor 0.5 - c above zero.
    const float c = std::clamp (0.45f * region.snapZone, 0.0f, 0.45f);
    const float d = std::abs (a - r);

    if (d <= c)
        return r;

    const float e = (d - c) / (0.5f - c);
    return r + (a > r ? 1.0f : -1.0f) * 0.5f * e * e * (2.0f - e);
}

float TrackpadEngine::stripPitch (const trackpadmodel::TrackpadRegion& region, float x, float y) const noexcept
{
    const float u = std::clamp ((x - region.rect.x) / region.rect.w, 0.0f, 1.0f);
    const int row = stripRow (region, y);

    // Without a key the strip is linear in semitones: root 48, row 1, rowInterval 5, semis 12 and
    // the middle of the strip give 53 + 6 = 59.
    if (region.keyMode == 0)
        return snapPitch (region, (float) (row * region.rowInterval + region.root) + (float) region.semis * u);

    KeyNotes keys;
    fillKeyNotes (region, row, keys);
    const int n = keys.count;

    // The interpolation below needs two notes; with one, n - 2 would be a negative index.
    if (n == 1)
        return (float) keys.notes[0];

    // The strip is split into n equal zones with each note at the centre of its own. With 7 notes
    // the middle gives 3.5 - 0.5 = 3, exactly the fourth note.
    const float f = snapPitch (region, (float) n * u - 0.5f);

    if (f < 0.0f)
        return (float) keys.notes[0];

    const float h = std::min (f, (float) (n - 1));
    // Stopping at n - 2 keeps k + 1 inside the list. At the right end h is n - 1, so the fraction
    // is 1 and the last note results.
    const int k = std::min ((int) h, n - 2);
    return (float) keys.notes[(size_t) k]
           + (float) (keys.notes[(size_t) k + 1] - keys.notes[(size_t) k]) * (h - (float) k);
}

// Lists the notes of the key that lie in one row, ascending. keyMode 1 takes the key from
// rollKeyRoot and rollKeyMask; other modes use the region's own, with the root's bit forced on.
void TrackpadEngine::fillKeyNotes (const trackpadmodel::TrackpadRegion& region, int row, KeyNotes& out) const noexcept
{
    const int keyRoot = region.keyMode == 1 ? rollKeyRoot : region.keyRoot;
    const int mask = region.keyMode == 1 ? rollKeyMask : (region.keyMask | 1);
    const int start = region.root + row * region.rowInterval;
    out.count = 0;

    for (int note = std::max (0, start); note <= std::min (start + region.semis, 127); ++note)
    {
        // The second modulo handles notes below the root: note 2 with root 5 gives -3, then 9.
        const int pitchClass = ((note - keyRoot) % 12 + 12) % 12;

        if (((mask >> pitchClass) & 1) != 0)
            out.notes[(size_t) out.count++] = note;
    }

    // Callers read notes[0] unchecked, so the list must never be empty.
    if (out.count == 0)
        out.notes[(size_t) out.count++] = trackpadClampInt (start, 0, 127);
}

void TrackpadEngine::collectScaleNotes (const trackpadmodel::TrackpadRegion& region, int row,
                                        std::vector<int>& out) const
{
    KeyNotes keys;
    fillKeyNotes (region, row, keys);
    out.assign (keys.notes.begin(), keys.notes.begin() + keys.count);
}

float TrackpadEngine::nearestKeyNote (const trackpadmodel::TrackpadRegion& region, int row, float pitch) const noexcept
{
    if (region.keyMode == 0)
        return std::round (pitch);

    KeyNotes keys;
    fillKeyNotes (region, row, keys);
    int best = keys.notes[0];

    // The strict comparison leaves a tie with the lower note, as the list ascends.
    for (int i = 1; i < keys.count; ++i)
        if (std::abs ((float) keys.notes[(size_t) i] - pitch) < std::abs ((float) best - pitch))
            best = keys.notes[(size_t) i];

    return (float) best;
}

//==============================================================================
int TrackpadEngine::bendValue (float semitones) const noexcept
{
    // The lower limit of 1 prevents a division by zero. With a range of 48, 24 semitones become
    // 4096 + 8192 = 12288; a full upward bend would be 16384 and is cut to 16383.
    const int range = std::max (1, bendRange);
    return trackpadClampInt (trackpadRound ((double) semitones / range * 8192.0) + 8192, 0, 16383);
}

void TrackpadEngine::sendBend (TouchContact& contact, float semitones, bool force)
{
    // No real value is -1, so the comparison below cannot suppress a forced message.
    if (force)
        contact.lastBend = -1;

    const int value = bendValue (semitones);

    if (value == contact.lastBend)
        return;

    // Updated even while muted, so the snapshots show the bend that the finger would play.
    contact.lastBend = value;

    if (! muted)
        emit (juce::MidiMessage::pitchWheel (contact.channel, value));
}

void TrackpadEngine::sendSlide (TouchContact& contact, float level, bool force)
{
    if (force)
        contact.lastSlide = -1;

    const int value = trackpadClampInt (trackpadRound (level * 127.0), 0, 127);

    if (value == contact.lastSlide)
        return;

    contact.lastSlide = value;

    if (! muted)
        emit (juce::MidiMessage::controllerEvent (contact.channel, 74, value));
}

void TrackpadEngine::sendPressure (TouchContact& contact, int value, bool force)
{
    if (force)
        contact.lastPressure = -1;

    if (value == contact.lastPressure)
        return;

    contact.lastPressure = value;

    if (! muted)
        emit (juce::MidiMessage::channelPressureChange (contact.channel, value));
}

// Clearing the note makes a second call do nothing. The muted flag is not consulted; sounding
// alone decides whether an off is due.
void TrackpadEngine::sendNoteOff (TouchContact& contact)
{
    if (contact.note < 0 || contact.channel <= 0)
        return;

    if (contact.sounding)
        emit (juce::MidiMessage::noteOff (contact.channel, contact.note, (juce::uint8) 0));

    contact.note = -1;
    contact.sounding = false;
}

void TrackpadEngine::emit (const juce::MidiMessage& message)
{
    if (output)
        output (message);
}

} // namespace velmora::engine
