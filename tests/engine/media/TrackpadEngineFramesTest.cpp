/*
 * Feeds hand-made touch frames to the trackpad engine and checks the MIDI messages that come out.
 * The rig sets a layout, collects the output and fills a Kit; scan plays one frame and take
 * empties the collected list, so a test sees just what was sent since its last take. The engine
 * remembers fingers between frames, so the scans of a test depend on their order. Where a test
 * changes engine fields directly it holds the engine's mutex, and lets go of it before the next
 * scan.
 */
#include "engine/media/TrackpadEngine.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::engine;

namespace trackpadenginetest
{
using namespace velmora::model::trackpad;

/** An engine that records what it sends, playing the given layout with PLAY on and a 16-pad Kit. */
struct TrackpadEngineRig
{
    explicit TrackpadEngineRig (const Layout& layout, bool play = true)
    {
        engine.setLayout (layout);
        // Taken only after setLayout: std::mutex is not recursive, so calling a function that
        // locks it from inside this scope would deadlock.
        const std::lock_guard<std::mutex> lock (engine.mutex);
        // The callback keeps a pointer to this rig, so a rig must stay where it was built and not
        // be copied or moved.
        engine.output = [this] (const juce::MidiMessage& m) { sent.push_back (m); };
        engine.playing = play;

        // Pad notes go up in twos, 60, 62 and so on to 90, so a note taken from the Kit differs
        // from one counted in semitones from the region's root.
        for (int i = 0; i < 16; ++i)
            engine.kitPads.push_back ({ 60 + 2 * i, "Pad " + juce::String (i), 0 });
    }

    // A frame lists every finger that is down. A finger left out counts as lifted, and an empty
    // list lifts them all. The list must fit the frame's fixed touch array.
    void scan (std::initializer_list<Touch> touches)
    {
        Frame frame;

        for (const auto& t : touches)
            frame.touches[frame.count++] = t;

        engine.processTouchFrame (frame);
    }

    std::vector<juce::MidiMessage> take() { return std::exchange (sent, {}); }

    TrackpadEngine engine;
    std::vector<juce::MidiMessage> sent;
};

Layout trackpadEngineLayout (TrackpadRegion region)
{
    Layout layout;
    layout.regions.push_back (std::move (region));
    return layout;
}

TrackpadRegion trackpadEngineStrip()
{
    // Runs from note 48 at the left edge to 72 at the right in a single row, so x = 0.5 lies on
    // note 60.
    TrackpadRegion strip;
    strip.kind = RegionKind::Strip;
    strip.root = 48;
    strip.semis = 24;
    strip.stripRows = 1;
    return strip;
}

TrackpadRegion trackpadEngineGestures (std::vector<Route> routes)
{
    TrackpadRegion area;
    area.kind = RegionKind::Gestures;
    area.routes = std::move (routes);
    return area;
}

/** The centre of cell n of a cols x rows grid over the whole pad (cells counted from the bottom-left). */
Touch trackpadCellTouch (int id, int cell, int cols = 4, int rows = 4, float size = 0.6f)
{
    // y grows downwards while rows count upwards, hence the 1 minus. In a 4 x 4 grid, cell 5 is
    // column 1, row 1, at x 0.375 and y 0.625.
    const int column = cell % cols, row = cell / cols;
    return { id, ((float) column + 0.5f) / (float) cols, 1.0f - ((float) row + 0.5f) / (float) rows, size, -1.0f };
}

TEST (TrackpadEngineFrames, KitCellPlaysItsPadNoteOnOneChannel)
{
    TrackpadEngineRig rig (builtInTrackpadLayouts()[0]);
    rig.scan ({ trackpadCellTouch (1, 5, 4, 4, 0.6f) });
    const auto sent = rig.take();

    // Bend, slide and pressure go out before the note-on, so the note starts with its expression
    // already in place. Later checks rely on this when they take the last message as the note-on.
    ASSERT_EQ (sent.size(), 4u);
    const int channel = sent[0].getChannel();
    EXPECT_GE (channel, 2);
    EXPECT_LE (channel, 15);

    for (const auto& m : sent)
        EXPECT_EQ (m.getChannel(), channel);

    ASSERT_TRUE (sent[0].isPitchWheel());
    // 8192 is the centre of the 14-bit wheel, so the landing itself gives no bend.
    EXPECT_EQ (sent[0].getPitchWheelValue(), 8192);
    ASSERT_TRUE (sent[1].isControllerOfType (74));
    EXPECT_EQ (sent[1].getControllerValue(), 64);
    ASSERT_TRUE (sent[2].isChannelPressure());
    // Sizes from 0.15 to 1.35 span the pressure range: 0.45 / 1.2 * 127 = 47.6, which rounds to
    // 48.
    EXPECT_EQ (sent[2].getChannelPressureValue(), (int) std::round ((0.6 - 0.15) / 1.2 * 127.0));
    ASSERT_TRUE (sent[3].isNoteOn());
    EXPECT_EQ (sent[3].getNoteNumber(), 60 + 2 * 5); // the Kit's pad 5
    // 0.6 * 85 + 25 gives velocity 76.
    EXPECT_EQ (sent[3].getVelocity(), (int) std::round (0.6 * 85 + 25));

    // A second finger takes the next channel of the rotation; the top-left cell is 12, the bottom-right 3.
    rig.scan ({ trackpadCellTouch (1, 5), trackpadCellTouch (2, 12) });
    auto second = rig.take();
    ASSERT_FALSE (second.empty());
    // Holds as long as the first finger was not given 15, the top of the range.
    EXPECT_EQ (second.back().getChannel(), channel + 1);
    EXPECT_EQ (second.back().getNoteNumber(), 60 + 2 * 12);

    rig.scan ({ trackpadCellTouch (1, 5), trackpadCellTouch (2, 12), trackpadCellTouch (3, 3) });
    EXPECT_EQ (rig.take().back().getNoteNumber(), 60 + 2 * 3);

    // Lifting every finger sends the three note-offs.
    rig.scan ({});
    const auto offs = rig.take();
    ASSERT_EQ (offs.size(), 3u);

    for (const auto& m : offs)
        EXPECT_TRUE (m.isNoteOff());
}

TEST (TrackpadEngineFrames, NoteSourcesOfACell)
{
    struct Case
    {
        const char* what;
        bool fromKit;
        int kitPads;
        int override5;
        int expected;
    };

    // Cell 5 plays 60 + 2 * 5 = 70 from the Kit. With only 4 pads, or with the Kit switched off,
    // it falls back to the root 36 plus the cell number, 41. An override beats both.
    const Case cases[] = {
        { "the Kit's pad", true, 16, -1, 70 },
        { "Kit too small", true, 4, -1, 36 + 5 },
        { "fromKit off", false, 16, -1, 36 + 5 },
        { "override wins", true, 16, 99, 99 },
    };

    for (const auto& c : cases)
    {
        TrackpadRegion pads;
        pads.fromKit = c.fromKit;

        if (c.override5 >= 0)
        {
            // -1 marks a cell without an override; six entries are just enough to reach cell 5.
            pads.cellNotes.assign (6, -1);
            pads.cellNotes[5] = c.override5;
        }

        TrackpadEngineRig rig (trackpadEngineLayout (pads));
        {
            const std::lock_guard<std::mutex> lock (rig.engine.mutex);
            // Shrinks the Kit that the rig has already filled with 16 pads.
            rig.engine.kitPads.resize ((size_t) c.kitPads);
        }

        rig.scan ({ trackpadCellTouch (1, 5, 4, 4, -1.0f) });
        const auto sent = rig.take();
        ASSERT_FALSE (sent.empty()) << c.what;
        EXPECT_EQ (sent.back().getNoteNumber(), c.expected) << c.what;
        EXPECT_EQ (sent.back().getVelocity(), 100) << c.what << ": no size plays at fixedVel";
        EXPECT_EQ (sent.size(), 4u) << c.what << ": the pressure of a touch without size or pressure is 0";
    }
}

TEST (TrackpadEngineFrames, BusyChannelsSilenceTheNextFinger)
{
    TrackpadEngineRig rig (builtInTrackpadLayouts()[0]);
    {
        const std::lock_guard<std::mutex> lock (rig.engine.mutex);
        // Bit n stands for channel n. 0xFFFC sets bits 2 to 15, and clearing bit 9 leaves a single
        // free channel.
        rig.engine.busyChannels = 0xFFFCu & ~(1u << 9); // all of 2..15 but 9
    }

    rig.scan ({ trackpadCellTouch (1, 0) });
    auto sent = rig.take();
    ASSERT_FALSE (sent.empty());
    EXPECT_EQ (sent.back().getChannel(), 9);

    rig.scan ({ trackpadCellTouch (1, 0), trackpadCellTouch (2, 1) });
    EXPECT_TRUE (rig.take().empty()) << "channels 2..15 all busy: silence";
    // The silent finger is still tracked, but it belongs to no region.
    EXPECT_EQ (rig.engine.getTouchSnapshots()[1].region, -1);

    // The first finger lifts; finger 2 stays silent until it lands again, a new finger gets channel 9.
    rig.scan ({ trackpadCellTouch (2, 1) });
    // The one message belongs to the finger that lifted. Finger 2 does not take over the freed
    // channel, since a note starts only on landing.
    ASSERT_EQ (rig.take().size(), 1u);
    rig.scan ({ trackpadCellTouch (2, 1), trackpadCellTouch (3, 2) });
    sent = rig.take();
    ASSERT_FALSE (sent.empty());
    EXPECT_TRUE (sent.back().isNoteOn());
    EXPECT_EQ (sent.back().getChannel(), 9);
}

TEST (TrackpadEngineFrames, ChromaticStripBendsAndSnaps)
{
    TrackpadEngineRig rig (trackpadEngineLayout (trackpadEngineStrip()));
    // Inverse of the strip's mapping from x to pitch: 60 gives 0.5, and 60.5 gives about 0.521.
    const auto xForPitch = [] (double pitch) { return (float) ((pitch - 48.0) / 24.0); };

    rig.scan ({ { 1, 0.5f, 0.5f, -1.0f, -1.0f } });
    auto sent = rig.take();
    ASSERT_EQ (sent.size(), 4u); // bend, slide, pressure 0 (no size, no pressure), note-on
    EXPECT_EQ (sent.back().getNoteNumber(), 60);
    EXPECT_EQ (sent[0].getPitchWheelValue(), 8192);

    rig.scan ({ { 1, xForPitch (60.1), 0.5f, -1.0f, -1.0f } });
    EXPECT_TRUE (rig.take().empty()) << "inside the snap zone the bend stays 0";

    rig.scan ({ { 1, xForPitch (60.5), 0.5f, -1.0f, -1.0f } });
    sent = rig.take();
    ASSERT_EQ (sent.size(), 1u);
    ASSERT_TRUE (sent[0].isPitchWheel());
    // The bend range is 48 semitones each way, so half a semitone is 0.5 / 48 * 8192 = 85 steps
    // above the centre.
    EXPECT_EQ (sent[0].getPitchWheelValue(), 8192 + (int) std::round (0.5 / 48.0 * 8192.0));
    EXPECT_NEAR (rig.engine.getTouchSnapshots()[0].bend, 0.5f, 0.01f);

    // Up by half a row: slide 127; down by half a row: 0.
    rig.scan ({ { 1, xForPitch (60.5), 0.0f, -1.0f, -1.0f } });
    sent = rig.take();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].getControllerValue(), 127);
    rig.scan ({ { 1, xForPitch (60.5), 1.0f, -1.0f, -1.0f } });
    EXPECT_EQ (rig.take().at (0).getControllerValue(), 0);

    // Slide off: no bend after the landing, but slide still goes out.
    auto fixedStrip = trackpadEngineStrip();
    fixedStrip.slide = 2;
    TrackpadEngineRig fixedRig (trackpadEngineLayout (fixedStrip));
    fixedRig.scan ({ { 1, 0.5f, 0.5f, -1.0f, -1.0f } });
    fixedRig.take();
    // x 0.9 lies 9.6 semitones above the landing point, so a bend would certainly show if it were
    // still active.
    fixedRig.scan ({ { 1, 0.9f, 0.25f, -1.0f, -1.0f } });
    sent = fixedRig.take();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_TRUE (sent[0].isControllerOfType (74));

    // Snap to notes in C major steps from key note to key note.
    auto keyStrip = trackpadEngineStrip();
    keyStrip.keyMode = 2;
    keyStrip.slide = 1;
    TrackpadEngineRig keyRig (trackpadEngineLayout (keyStrip));
    std::vector<int> notes;
    {
        const std::lock_guard<std::mutex> lock (keyRig.engine.mutex);
        keyRig.engine.collectScaleNotes (keyStrip, 0, notes);
    }
    // Both ends of the strip are included, which makes 15 notes.
    EXPECT_EQ (notes, (std::vector<int> { 48, 50, 52, 53, 55, 57, 59, 60, 62, 64, 65, 67, 69, 71, 72 }));
    // The 15 key notes share the width equally, so 7.5 / 15 is the middle of the eighth one, note
    // 60. One step further is 62, reached by a bend of two semitones on the held note.
    keyRig.scan ({ { 1, 7.5f / 15.0f, 0.5f, -1.0f, -1.0f } });
    EXPECT_EQ (keyRig.take().back().getNoteNumber(), 60);
    keyRig.scan ({ { 1, 8.5f / 15.0f, 0.5f, -1.0f, -1.0f } });
    sent = keyRig.take();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].getPitchWheelValue(), 8192 + (int) std::round (2.0 / 48.0 * 8192.0));
}

TEST (TrackpadEngineFrames, GestureRoutes)
{
    // Source 0 follows x and the target is controller 1. The negative amount turns the range
    // round, so the left edge gives 127 and the right edge 0.
    TrackpadEngineRig rig (trackpadEngineLayout (trackpadEngineGestures ({ { 0, 1, -1.0f } })));
    rig.scan ({ { 1, 0.0f, 0.5f, 0.5f, -1.0f } });
    auto sent = rig.take();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_TRUE (sent[0].isControllerOfType (1));
    // Gesture controllers go out on channel 1, outside the 2 to 15 used for finger notes.
    EXPECT_EQ (sent[0].getChannel(), 1);
    EXPECT_EQ (sent[0].getControllerValue(), 127);

    rig.scan ({ { 1, 1.0f, 0.5f, 0.5f, -1.0f } });
    EXPECT_EQ (rig.take().at (0).getControllerValue(), 0);
    rig.scan ({ { 1, 1.0f, 0.3f, 0.5f, -1.0f } });
    EXPECT_TRUE (rig.take().empty()) << "an unchanged value is not sent again";

    // Finger size to the keyboard notes' pressure: nothing without keyboard notes, but the value is kept.
    TrackpadEngineRig bender (
        trackpadEngineLayout (trackpadEngineGestures ({ { 9, RouteTarget::keyboardPressure, 1.0f } })));
    bender.scan ({ { 1, 0.5f, 0.5f, 0.75f, -1.0f } });
    EXPECT_TRUE (bender.take().empty());
    // (0.75 - 0.15) / 1.2 is 0.5, and half of 127 rounds to 64. There is no region 1, so asking
    // for it gives an empty list.
    EXPECT_EQ (bender.engine.getRouteValues (0), (std::vector<int> { 64 }));
    EXPECT_TRUE (bender.engine.getRouteValues (1).empty());

    {
        const std::lock_guard<std::mutex> lock (bender.engine.mutex);
        // Marks channels 3 and 7 as holding keyboard notes. The pressure must reach each of them,
        // in ascending order.
        bender.engine.busyChannels = (1u << 3) | (1u << 7);
    }

    // 1.35 is the top of the size range, hence full pressure. The size has to change here, because
    // an unchanged value would not be sent.
    bender.scan ({ { 1, 0.5f, 0.5f, 1.35f, -1.0f } });
    sent = bender.take();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[0].getChannel(), 3);
    EXPECT_EQ (sent[1].getChannel(), 7);
    EXPECT_EQ (sent[1].getChannelPressureValue(), 127);
}

TEST (TrackpadEngineFrames, RotationTurnsWithoutAJump)
{
    TrackpadEngineRig rig (trackpadEngineLayout (trackpadEngineGestures ({ { 4, 20, 1.0f } })));
    // Finger 1 stays in the centre while finger 2 circles it at radius 0.2, so the angle is the
    // only thing that changes.
    const auto twoFingers = [&] (float angle)
    {
        const float r = 0.2f;
        rig.scan ({ { 1, 0.5f, 0.5f, 0.5f, -1.0f },
                    { 2, 0.5f + r * std::cos (angle), 0.5f + r * std::sin (angle), 0.5f, -1.0f } });
        return rig.engine.getRouteValues (0).at (0);
    };

    constexpr float pi = juce::MathConstants<float>::pi;
    // A baseline near the seam of the angle (pointing left), turned across it and on past a half turn.
    const float start = pi - 0.1f;
    // The first frame with two fingers sets the baseline, and whatever its angle it reads as the
    // middle value.
    EXPECT_EQ (twoFingers (start), 64);
    int last = 64;

    for (int step = 1; step <= 40; ++step)
    {
        // The second step passes pi, where a raw angle jumps to about -pi. Without unwrapping, the
        // value would fall from above the middle to the bottom end.
        const float turn = (float) step * 0.1f; // up to 4 radians, past the half turn
        const int value = twoFingers (start + turn);
        EXPECT_GE (value, last) << "turn " << turn;
        last = value;
    }

    EXPECT_EQ (last, 127) << "more than a quarter turn stays at the end";

    // Lifting the second finger drops the baseline; a new one starts from the middle.
    rig.scan ({ { 1, 0.5f, 0.5f, 0.5f, -1.0f } });
    EXPECT_EQ (twoFingers (0.3f), 64);
    // A quarter turn is the full deflection, so turning back by pi / 2 takes the value from 64 to
    // about 0. The margin allows for float rounding.
    EXPECT_LT (twoFingers (0.3f - pi / 2.0f), 5);
}

TEST (TrackpadEngineFrames, PlayOffGatesEverythingButNoteOffs)
{
    TrackpadEngineRig rig (builtInTrackpadLayouts()[0], false);
    rig.scan ({ trackpadCellTouch (1, 0) });
    EXPECT_TRUE (rig.take().empty());
    // PLAY gates the output, not the tracking, so the snapshot still shows which note the finger
    // is on.
    EXPECT_EQ (rig.engine.getTouchSnapshots().at (0).note, 60); // the Kit's pad 0

    {
        const std::lock_guard<std::mutex> lock (rig.engine.mutex);
        rig.engine.playing = true;
    }

    // The same finger is still down when PLAY comes on. It stays muted because no new landing took
    // place.
    rig.scan ({ trackpadCellTouch (1, 0) });
    rig.scan ({});
    EXPECT_TRUE (rig.take().empty()) << "a finger that landed muted never sounds, nor sends a note-off";

    rig.scan ({ trackpadCellTouch (2, 0) });
    EXPECT_FALSE (rig.take().empty());
    {
        const std::lock_guard<std::mutex> lock (rig.engine.mutex);
        rig.engine.playing = false;
    }
    // The finger landed while PLAY was on, so its note-off must still go out with PLAY off, or the
    // note would hang.
    rig.scan ({});
    const auto offs = rig.take();
    ASSERT_EQ (offs.size(), 1u);
    EXPECT_TRUE (offs[0].isNoteOff());

    // releaseAll (and so setLayout) silences a held finger.
    {
        const std::lock_guard<std::mutex> lock (rig.engine.mutex);
        rig.engine.playing = true;
    }
    rig.scan ({ trackpadCellTouch (3, 0) });
    rig.take();
    // Changing the layout under a held finger sends its note-off at once, without waiting for
    // another frame, and forgets the tracked fingers.
    rig.engine.setLayout (builtInTrackpadLayouts()[1]);
    const auto released = rig.take();
    ASSERT_EQ (released.size(), 1u);
    EXPECT_TRUE (released[0].isNoteOff());
    EXPECT_TRUE (rig.engine.getTouchSnapshots().empty());
}

} // namespace trackpadenginetest
