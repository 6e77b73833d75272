/*
 * Checks the octave number of a MIDI note and the offset behind it against a table of settings and
 * host defaults. Each row puts its pair in place first, as both functions read it from there.
 */
#include "support/ScopedMiddleC.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

using testsupport::ScopedMiddleC;

TEST (OctaveNumbers, FollowTheMiddleCSettingOrTheHostsDefault)
{
    struct Case
    {
        int setting, hostDefault, note, octave, offset;
    };

    // The offset is middle C's octave minus 5, because 60 / 12 is 5. The octave is the note
    // divided by 12, rounded down, plus that offset: with C3, note 127 gives 10 - 2 = 8 and note
    // -1 gives -1 - 2 = -3.
    const Case cases[] = {
        { 3, 5, 60, 3, -2 },
        { 3, 5, 0, -2, -2 },
        { 3, 5, 127, 8, -2 },
        { 3, 5, 11, -2, -2 },
        { 3, 5, 12, -1, -2 },
        { 3, 5, -1, -3, -2 },
        { 4, 5, 60, 4, -1 },
        { 4, 5, 0, -1, -1 },
        { 5, 3, 60, 5, 0 },
        { 5, 3, 0, 0, 0 },
        { 5, 3, 127, 10, 0 },
        // Auto (-1), and values outside 3 to 5, follow the host: REAPER 4, FL Studio and standalone 5, others 3.
        { -1, 4, 60, 4, -1 },
        { -1, 5, 60, 5, 0 },
        { -1, 3, 60, 3, -2 },
        { 2, 4, 60, 4, -1 },
        { 6, 3, 60, 3, -2 },
        { -7, 5, 60, 5, 0 },
    };

    for (const auto& c : cases)
    {
        const ScopedMiddleC scoped (c.setting, c.hostDefault);
        EXPECT_EQ (octaveNumberOfNote (c.note), c.octave) << c.setting << " " << c.note;
        EXPECT_EQ (middleCOctaveOffset(), c.offset) << c.setting;
    }
}
