#pragma once

#include <juce_core/juce_core.h>

/** The Scrivet's playlist model, as the processor holds it.

    For now it carries only its id counters and dirty flag; patterns, tracks, clips and markers plug
    in behind it.
*/
class Arrangement
{
public:
    Arrangement() = default;

    int nextPatternId = 1;
    int nextClipId = 1;
    int nextTrackId = 1;
    int armedPatternId = 0;
    bool dirty = false;

private:
    JUCE_DECLARE_NON_COPYABLE (Arrangement)
};
