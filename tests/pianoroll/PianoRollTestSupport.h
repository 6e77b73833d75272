#pragma once

#include "app/AppSettings.h"
#include "model/NoteSequence.h"
#include "pianoroll/PianoRollEditor.h"

#include <gtest/gtest.h>

/** A headless canvas of 1046 x 588 pixels: 1000 px of note area and 500 px of rows below the header. */
class PianoRollFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        roll.setSize (1046, 588);
        getAppSettings().setBool ("viewBeforeBarOne", true, false);
    }

    void TearDown() override
    {
        getAppSettings().setBool ("viewBeforeBarOne", true, false);
        getAppSettings().setFloat ("gridDetail", 1.0f, false);
    }

    /** C major rows from 72 down to 48, top row first. */
    static std::vector<int> cMajorRows()
    {
        std::vector<int> rows;
        for (int p = 72; p >= 48; --p)
            if (const int pc = p % 12; pc == 0 || pc == 2 || pc == 4 || pc == 5 || pc == 7 || pc == 9 || pc == 11)
                rows.push_back (p);
        return rows;
    }

    NoteSequence store;
    PianoRollEditor roll { store };
};
