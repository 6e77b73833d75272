#pragma once

#include <juce_core/juce_core.h>

/** One row's result of the Tune from dialog: tune noteId from fromId by a ratio, or make it a root (fromId < 0). */
namespace jilink
{
struct Edit
{
    int noteId = -1;
    int fromId = -1; ///< -1: make the note a root
    int num = 1;
    int den = 1;
    double value = 0.0; ///< the ratio's real value when it is not an exact fraction, else 0
    juce::String text; ///< the ratio as typed, empty for a plain ratio
};
} // namespace jilink
