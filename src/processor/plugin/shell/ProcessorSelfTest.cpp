/*
 * Runs the standalone program's self-test from the command line: a version check and a state round
 * trip add PASS or FAIL lines to a report, which goes to a file and to the terminal. runSelfTest
 * ends the process with 0 or 1 and does not return.
 */
#include "processor/plugin/shell/ProcessorSelfTest.h"

#include <cstdio>
#include <cstdlib>

#include "model/platform/BuildInfo.h"
#include "processor/platform/HostedOutputLog.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace selftest
{
void SelfTestReport::addSelfTestResult (const juce::String& name, bool ok, const juce::String& detail)
{
    lines.add ((ok ? "PASS " : "FAIL ") + name + " - " + detail);
    // One failure sticks: later passes cannot turn the report back to passed.
    passed = passed && ok;
}

bool wantsSelfTest (const juce::StringArray& arguments, bool standalone)
{
    // The argument must match exactly, so an output path alone does not start the test.
    return standalone && arguments.contains ("--selftest");
}

juce::File outputFile (const juce::StringArray& arguments)
{
    auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("velmora-selftest.txt");

    for (const auto& argument : arguments)
    {
        if (! argument.startsWith ("--selftest-out="))
            continue;

        // Cut at the first equals sign only, so a path may contain others.
        auto path = argument.fromFirstOccurrenceOf ("=", false, false);

        // One matching pair of quotes is removed; the length check keeps a lone quote from
        // counting as both ends.
        if (path.length() >= 2 && (path[0] == '"' || path[0] == '\'') && path.getLastCharacter() == path[0])
            path = path.substring (1, path.length() - 1);

        // A relative path starts at the working directory, an empty one changes nothing, and the
        // last path given wins.
        if (path.isNotEmpty())
            file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    return file;
}

SelfTestReport runChecks (juce::AudioProcessor& processor)
{
    SelfTestReport report;
    const auto version = getBuildVersionShort();
    report.addSelfTestResult ("version", version.isNotEmpty(), version);

    juce::MemoryBlock first, second;
    processor.getStateInformation (first);
    processor.setStateInformation (first.getData(), (int) first.getSize());
    processor.getStateInformation (second);
    // An empty state fails, although 0 equals 0.
    report.addSelfTestResult ("state save / load", first.getSize() > 0 && first.getSize() == second.getSize(),
                              juce::String ((juce::int64) first.getSize()) + " -> "
                                  + juce::String ((juce::int64) second.getSize()) + " bytes");

    report.lines.add (report.passed ? "SELFTEST PASS" : "SELFTEST FAIL");
    return report;
}

bool writeReport (const SelfTestReport& report, const juce::File& file)
{
    const auto text = report.lines.joinIntoString ("\r\n") + "\r\n";
    // Written beside the target and then moved over it, so a failed write leaves an earlier report
    // as it was.
    juce::TemporaryFile temporary (file);

    if (! temporary.getFile().replaceWithText (text, false, false, "\r\n"))
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}

void runSelfTest (juce::AudioProcessor& processor, const juce::StringArray& arguments)
{
    const auto report = runChecks (processor);
    writeReport (report, outputFile (arguments));

    hostedoutput::writeToTerminal (report.lines.joinIntoString ("\n") + "\n");
    // _Exit runs no destructors or exit handlers and need not flush open streams, so they are
    // flushed first.
    std::fflush (nullptr);
    std::_Exit (report.passed ? 0 : 1);
}
} // namespace selftest

} // namespace velmora::processor
