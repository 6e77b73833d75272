#pragma once

#include "model/tuning/Tuning.h"

/** The tunings every tuning list offers: the built-in list, then the user's tunings, each a ".vltune" file (one
    JSON object) in the tunings folder. A list chooses a tuning by its index in that combined list, and keeps the
    tuning's name beside the index: the name wins when a tuning of that name is found (docs/formats.md).
*/

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The stored tuning index that means: follow the MTS-ESP master. */
constexpr int followMtsEspTuningIndex = 900000;

/** The file extension of user tunings, with its dot. */
constexpr const char* userTuningExtension = ".vltune";

/** The 23 built-in tunings, in the fixed order that stored indices count. */
std::vector<TuningPreset> builtInTunings();

/** The number of built-in tunings. */
constexpr int numBuiltInTunings = 23;

//==============================================================================
/** The file name of a user tuning: its name with each of space, / \ : * ? " < > | made "_", then ".vltune". */
juce::String userTuningFileName (const juce::String& tuningName);

/** The preset as the one-line JSON text of a user tuning file. */
juce::String userTuningToJson (const TuningPreset& preset);

/** Reads the text of a user tuning file into a preset of category "Custom". Refuses text that is not JSON, and a
    tuning without degrees ("numIntervals" below 1, or an empty "scaleCents"), saying why in error. JSON that is not
    an object reads as a tuning of defaults.
*/
bool userTuningFromJson (const juce::String& text, TuningPreset& preset, juce::String& error);

/** Every user tuning file directly inside folder that reads (files that don't are skipped), sorted by name
    (natural order, ignoring case; then by file name).
*/
std::vector<TuningPreset> loadUserTunings (const juce::File& folder);

/** Writes the preset to its file in folder (created when missing), replacing the file of that name whole: the
    text goes to a temporary file that then takes the old file's place. A failure leaves the old file, and says
    what went wrong.
*/
juce::Result saveUserTuning (const TuningPreset& preset, const juce::File& folder);

/** A name under which an imported tuning can be saved in folder without replacing a user tuning brought in from
    another file: its own name when no user tuning there has that name or its file, or when the one that has it
    came from the same source path (importing a file again replaces its tuning); else the first free name of
    "<name> 2", "<name> 3"...
*/
juce::String freeUserTuningName (const TuningPreset& imported, const juce::File& folder);

//==============================================================================
/** The index in the combined list (built-ins, then users) of the first tuning named exactly name; -1 when none. */
int findTuningIndexByName (const std::vector<TuningPreset>& builtIns, const std::vector<TuningPreset>& users,
                           const juce::String& name);

/** The tuning a stored choice means: followMtsEspTuningIndex stays; else the tuning named storedName when one is
    found (the name wins, since a user list changes order as files come and go); else storedIndex.
*/
int resolveStoredTuningIndex (int storedIndex, const juce::String& storedName,
                              const std::vector<TuningPreset>& builtIns, const std::vector<TuningPreset>& users);

} // namespace velmora::model
