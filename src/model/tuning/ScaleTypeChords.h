#pragma once

#include "model/tuning/KeySpelling.h"

#include <juce_core/juce_core.h>

#include <set>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The name of a set of pitch classes (0..11) as a chord: empty for an empty set, the class's name for one class,
    the best matching chord of the chord table ("Cmaj", "Amin7", "Dsus4" ...) and, when none matches, the classes'
    names joined by single blanks. Names follow the spelling the roll published. root, when given, receives the
    matched chord's root, or -1 when no chord matched. Any thread.
*/
juce::String nameChord (const std::set<int>& pitchClasses, const PublishedKeySpelling& names, int* root = nullptr);

} // namespace velmora::model
