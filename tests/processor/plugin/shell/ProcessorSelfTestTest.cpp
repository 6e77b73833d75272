/*
 * Checks the self-test helpers one at a time, in a process that goes on running: when a run is
 * asked for, where its report goes, what the checks say about a real processor and how a failure
 * is kept. The tests share no state; one passes the result of runChecks on to writeReport and
 * reads the file back as raw bytes.
 */
#include "processor/plugin/shell/ProcessorSelfTest.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

TEST (ProcessorSelfTest, OnlyTheStandaloneWithTheExactSwitchRuns)
{
    EXPECT_TRUE (selftest::wantsSelfTest ({ "--selftest" }, true));
    EXPECT_FALSE (selftest::wantsSelfTest ({ "--selftest" }, false));
    // The first argument only shares the switch's beginning and the second differs in case, so
    // neither counts.
    EXPECT_FALSE (selftest::wantsSelfTest ({ "--selftest-out=x.txt", "--SELFTEST" }, true));
}

TEST (ProcessorSelfTest, TheOutputFileComesFromTheLastOutSwitch)
{
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    EXPECT_EQ (selftest::outputFile ({}), temp.getChildFile ("velmora-selftest.txt"));

    const auto dir = juce::File::getCurrentWorkingDirectory();

    struct Case
    {
        juce::StringArray arguments;
        juce::File expected;
    };

    // Surrounding quotes of either kind are dropped, the path keeps an '=' of its own, and a
    // relative name is resolved against the working directory. A switch in the wrong case is
    // ignored, which leaves the default file.
    const Case cases[] = {
        { { "--selftest-out=/tmp/a.txt" }, juce::File ("/tmp/a.txt") },
        { { "--selftest-out=\"/tmp/b c.txt\"" }, juce::File ("/tmp/b c.txt") },
        { { "--selftest-out='/tmp/d.txt'" }, juce::File ("/tmp/d.txt") },
        { { "--selftest-out=/tmp/first.txt", "--selftest-out=/tmp/e=f.txt" }, juce::File ("/tmp/e=f.txt") },
        { { "--selftest-out=rel.txt" }, dir.getChildFile ("rel.txt") },
        { { "--SELFTEST-OUT=/tmp/x.txt" }, temp.getChildFile ("velmora-selftest.txt") },
    };

    for (const auto& c : cases)
        EXPECT_EQ (selftest::outputFile (c.arguments), c.expected) << c.arguments.joinIntoString (" ");
}

TEST (ProcessorSelfTest, AFreshProcessorPassesAndTheReportEndsLinesWithCrLf)
{
    VelmoraAudioProcessor p;
    const auto report = selftest::runChecks (p);
    // Stops the test here on any other count, since the lines are indexed below.
    ASSERT_EQ (report.lines.size(), 3);
    EXPECT_TRUE (report.passed);
    EXPECT_EQ (report.lines[0], "PASS version - 0.9.108");
    EXPECT_TRUE (report.lines[1].startsWith ("PASS state save / load - ")) << report.lines[1];
    EXPECT_TRUE (report.lines[1].endsWith (" bytes"));
    EXPECT_EQ (report.lines[2], "SELFTEST PASS");

    const juce::TemporaryFile out (".txt");
    ASSERT_TRUE (selftest::writeReport (report, out.getFile()));
    juce::MemoryBlock bytes;
    out.getFile().loadFileAsData (bytes);
    const auto text = bytes.toString();
    EXPECT_TRUE (text.endsWith ("SELFTEST PASS\r\n"));
    // A bare LF at the first line end would make the left side smaller than the right; with no
    // line end at all it would be -1 against 0.
    EXPECT_EQ (text.indexOf ("\n"), text.indexOf ("\r\n") + 1);
    EXPECT_NE ((unsigned char) bytes[0], 0xef); // no byte-order mark
}

TEST (ProcessorSelfTest, AFailedCheckFailsTheRun)
{
    selftest::SelfTestReport report;
    report.addSelfTestResult ("one", true, "fine");
    report.addSelfTestResult ("two", false, "broken");
    // A pass after the failure must not set the result back to passed.
    report.addSelfTestResult ("three", true, "fine");
    EXPECT_FALSE (report.passed);
    EXPECT_EQ (report.lines[1], "FAIL two - broken");
}
