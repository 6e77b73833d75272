#pragma once

#include "model/tuning/Tuning.h"

#include <functional>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** What importing a Scala scale or keyboard map into the tunings folder did. */
struct TuningImport
{
    /** A tuning was saved into the folder: the caller selects it by its name and switches Tuning Snap on. */
    bool saved = false;

    /** The tuning as saved; its name may have been changed to one that is free in the folder. */
    TuningPreset tuning;

    /** The status message to show, and for how long (empty when there is nothing to say, as for a missing file). */
    juce::String message;
    int messageMs = 0;
};

/** Imports one file the user picked: a keyboard map (extension "kbm", any case) is applied to baseTuning, the
    tuning the roll applies; any other file is read as a Scala scale. The tuning is saved into folder under a name
    that no tuning imported from another file holds there.

    A file that is missing or a folder gives nothing. A file that can't be used changes nothing, and the message
    says why, naming the line ("Not a readable Scala file: ..." or "Not a readable keyboard map: ..."). A scale
    read with skipped lines or too few pitches is saved, and the message names them. A failed save says so.
    noteName names a MIDI note with its octave, for the keyboard map's summary.
*/
TuningImport importTuningFile (const juce::File& file, const TuningPreset& baseTuning, const juce::File& folder,
                               const std::function<juce::String (int)>& noteName);

} // namespace velmora::model
