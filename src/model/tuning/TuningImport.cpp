/*
 * Turns one picked file into a saved user tuning and a status message. The extension chooses the
 * reader; both branches fill the same result, give it a free name and meet in one save at the end.
 * An unreadable file or a failed save leaves through messageOnly, so saved is true only after the
 * file has been written.
 */
#include "model/tuning/TuningImport.h"

#include "model/tuning/KeyboardMap.h"
#include "model/tuning/ScalaFile.h"
#include "model/tuning/TuningLibrary.h"

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
// The result keeps saved false and a default tuning, so no half-imported preset reaches the
// caller.
TuningImport messageOnly (const juce::String& message, int ms)
{
    TuningImport result;
    result.message = message;
    result.messageMs = ms;
    return result;
}
} // namespace

TuningImport importTuningFile (const juce::File& file, const TuningPreset& baseTuning, const juce::File& folder,
                               const std::function<juce::String (int)>& noteName)
{
    if (file == juce::File() || ! file.existsAsFile())
        return {};

    TuningImport result;

    if (file.getFileExtension().equalsIgnoreCase (".kbm"))
    {
        const auto map = readKeyboardMapFile (file);

        if (! map.valid)
            return messageOnly ("Not a readable keyboard map: " + file.getFileName() + " (" + map.error + ")", 3000);

        result.tuning = applyKeyboardMap (baseTuning, map, file.getFileNameWithoutExtension());
        result.tuning.name = freeUserTuningName (result.tuning, folder);
        result.message = "Keyboard map: 1/1 on " + noteName (map.middleNote) + ", " + noteName (map.referenceNote)
                         + " = " + juce::String (map.referenceFrequency, 2)
                         + " Hz (rows snap to the nearest degree; the key-by-key map is not used)";
        result.messageMs = 5000;
    }
    else
    {
        const auto scale = readScalaFile (file);

        if (! scale.isReadable())
            return messageOnly ("Not a readable Scala file: " + file.getFileName() + " (" + scale.error + ")", 3000);

        result.tuning = scale.tuning;
        // The name has to be settled here, since the message quotes it and the save derives the
        // file name from it.
        result.tuning.name = freeUserTuningName (result.tuning, folder);
        result.message =
            "Tuning Snap: " + result.tuning.name + "  (" + juce::String (result.tuning.numIntervals) + " notes)";
        result.messageMs = 2500;

        // a file read with problems is used, but never reported as a clean read
        if (const auto problems = scale.describeProblems(); problems.isNotEmpty())
        {
            result.message << "; " << problems;
            result.messageMs = 6000;
        }
    }

    // A failed save drops the result built above, its success message included, and returns only
    // the error.
    if (const auto save = saveUserTuning (result.tuning, folder); save.failed())
        return messageOnly (save.getErrorMessage(), 5000);

    result.saved = true;
    return result;
}

} // namespace velmora::model
