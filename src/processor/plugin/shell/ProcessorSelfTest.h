#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The standalone program's "--selftest" run: a few checks of a freshly built processor, one line per check in a
    text file and on standard output, and an exit code that says whether every check passed.
*/
namespace selftest
{
/** The result lines and the pass flag. */
struct SelfTestReport
{
    juce::StringArray lines;
    bool passed = true;

    /** Appends "PASS " or "FAIL ", the name, " - " and the detail; a failed check clears the pass flag. */
    void addSelfTestResult (const juce::String& name, bool ok, const juce::String& detail);
};

/** True in the standalone program when one argument is exactly "--selftest". */
bool wantsSelfTest (const juce::StringArray& arguments, bool standalone);

/** The output file: "velmora-selftest.txt" in the temporary folder, or the text after the first "=" of the last
    "--selftest-out=" argument, with one pair of surrounding double or single quotes removed.
*/
juce::File outputFile (const juce::StringArray& arguments);

/** Runs the checks ("version", "state save / load") and appends the summary line. */
SelfTestReport runChecks (juce::AudioProcessor& processor);

/** Writes the lines with CR LF endings and a final one, as 8-bit text without a byte-order mark, through a
    temporary file that replaces the target; false when it could not be written.
*/
bool writeReport (const SelfTestReport& report, const juce::File& file);

/** Runs the checks, writes and prints the lines and ends the process at once: exit code 0 when every check
    passed, else 1. Never returns.
*/
[[noreturn]] void runSelfTest (juce::AudioProcessor& processor, const juce::StringArray& arguments);
} // namespace selftest

} // namespace velmora::processor
