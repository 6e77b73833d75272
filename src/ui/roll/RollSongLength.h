#pragma once

#include "ui/roll/RollContext.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    How long the song is on the roll: the length the owner sets (the arrangement's end) or, without one, the working
    notes rounded up to whole bars of the context's metre, and the song length the mini-maps show. Message thread only.
*/
class RollSongLength
{
public:
    /** Reads the context's working notes and metre (the context must outlive it). */
    explicit RollSongLength (const RollContext& context) noexcept
        : ctx (context)
    {
    }

    /** Sets or clears the song length the owner knows (a length of 0 or less is not taken). */
    void setSongLength (bool isSet, double beats) noexcept
    {
        lengthSet = isSet;
        lengthBeats = beats;
    }

    /** The length as the owner last set it, and whether it is set. */
    bool isSongLengthSet() const noexcept { return lengthSet; }
    double getSetSongLengthBeats() const noexcept { return lengthBeats; }

    /** The song's length: the set length when it is above 0, else the notes' end in whole bars (4 bars while empty). */
    double getSongLengthBeats() const noexcept;

    /** The song length the mini-maps show: the last note end or the song end, whole bars, at least one bar. */
    double computeContentEndBeat() const;

private:
    const RollContext& ctx;
    double lengthBeats = -1.0;
    bool lengthSet = false;
};

} // namespace velmora::ui
