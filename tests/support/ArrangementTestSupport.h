#pragma once

#include "model/arrangement/Arrangement.h"
#include "model/notes/sequence/NoteEdits.h"

#include <vector>

using namespace velmora::model;

namespace arrangementtest
{
/** Adds a note of that start and length to a pattern's store; returns its id. */
inline int addNote (Pattern& pattern, double start, double length, int pitch = 60)
{
    return NoteEdits::addNoteAt (*pattern.sequence, pitch, start, length);
}

/** A clip over a pattern, not on any track (for pass walks). */
inline PlaylistClip clipOf (int patternId, double start, double length, double offset, int loopCount)
{
    PlaylistClip clip;
    clip.patternId = patternId;
    clip.start = start;
    clip.length = length;
    clip.patternOffset = offset;
    clip.loopCount = loopCount;
    return clip;
}

/** The passes of a clip as (timeline start, pattern start, length) triples. */
inline std::vector<std::vector<double>> passesOf (Pattern& pattern, const PlaylistClip& clip,
                                                  int cap = ClipPass::playbackCap)
{
    std::vector<std::vector<double>> passes;
    pattern.forEachClipPass (clip, cap,
                             [&] (const ClipPass& p)
                             {
                                 passes.push_back ({ p.timelineStart, p.patternStart, p.length });
                                 return true;
                             });
    return passes;
}
} // namespace arrangementtest
