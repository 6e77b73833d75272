#pragma once

#include "model/notes/types/NoteData.h"
#include "ui/roll/design/RollGradients.h"

#include <cstdint>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The theme's note design values and the note settings, as the note painters read them: a snapshot taken
    once per paint frame (frame -1: read again before the next note), and the pitch range of the notes that
    pitch colouring spreads its palette over, taken once per notes version.
*/
struct RollNoteLook
{
    int frame = -1;
    float shadowOpacity = 1.0f, shadowDistance = 1.0f, noteDepth = 1.0f, noteStrength = 1.0f;
    float curveDepth = 1.0f, curveStrength = 1.0f, roundEnds = 1.0f;
    int noteShading = 0, bentShading = 0, bentGradient = 0;
    bool noteOutline = false, mpeOutline = false, bentSlices = false, dimUnselected = false;
    bool scanGhosts = false, hideGhostsWhilePlaying = false, light = false;
    std::uint32_t background = 0, top = 0, bottom = 0, selectedFill = 0;
    std::vector<ColourStop> stops;
    double pitchLow = 0.0, pitchHigh = 12.0; ///< pitch range of the notes, for pitch colouring
    std::int64_t pitchRangeVersion = -2;
    PitchColourRange pitchMapping; ///< the Global pitch mapping (fixedRange, rangeA, rangeB), read every frame

    /** Makes the next reading take the snapshot again. */
    void invalidate() noexcept { frame = -1; }
};

} // namespace velmora::ui
