/*
 * Runs racks while the VELMORA_GRAPH_SELFCHECK variable names a log file, and checks what their
 * writes append there. A check may still be pending when a write returns, so each test waits
 * before it reads the log. The second test covers values that give no log file and the cap on the
 * log's size.
 */
#include "processor/rack/RackElementSupport.h"

#include "processor/rack/layers/RackGraphSelfCheck.h"

#include <cstdlib>

using namespace velmora::processor;

using namespace racktest;

namespace
{
/** Points the self-check at a fresh file for the test's life. */
struct SelfCheckFile
{
    // Must stay declared before file, which is initialised from it. Create the struct ahead of any
    // rack: locals are destroyed in reverse, so the variable and the file then outlast the rack.
    juce::TemporaryFile temp { ".log" };
    juce::File file = temp.getFile();

    SelfCheckFile() { ::setenv ("VELMORA_GRAPH_SELFCHECK", file.getFullPathName().toRawUTF8(), 1); }
    ~SelfCheckFile() { ::unsetenv ("VELMORA_GRAPH_SELFCHECK"); }
};

const char* const consistentRack = "<Loomwork on=\"1\" multicore=\"0\"><Layer i=\"0\" copies=\"4\" gain=\"1.0\" "
                                   "out=\"0\"/></Loomwork>";

// Layer 0 says it feeds graph nodes but no wire leaves it: the graph gives it back as playing into the output.
const char* const driftingRack = "<Loomwork on=\"1\" multicore=\"0\"><Layer i=\"0\" copies=\"4\" gain=\"1.0\" "
                                 "out=\"32\"/></Loomwork>";
} // namespace

TEST (RackGraphSelfCheck, EachWriteWithStatesAppendsWhetherTheElementSurvivesTheGraph)
{
    SelfCheckFile log;
    RackUnderTest r;
    r.read (consistentRack);
    r.write (true);
    r.write (false); // without plug-in states: not checked
    ASSERT_TRUE (r.io.getGraphSelfCheck().waitForPendingChecks (10000));
    EXPECT_EQ (log.file.loadFileAsString(), "same\r\n");

    RackUnderTest drifting;
    drifting.read (driftingRack);
    drifting.write (true);
    ASSERT_TRUE (drifting.io.getGraphSelfCheck().waitForPendingChecks (10000));
    const auto text = log.file.loadFileAsString();
    // Both racks append to one log, so the first rack's line is still at the front. The path reads
    // as child 0 of Loomwork, a Layer.
    EXPECT_TRUE (text.startsWith ("same\r\nDIFF /Loomwork[0]/Layer: @out 32 vs 0\r\n")) << text;
    EXPECT_TRUE (text.contains ("\r\n----\r\n"));
    EXPECT_TRUE (text.endsWith ("\r\n====\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line break is CR LF";
}

TEST (RackGraphSelfCheck, NothingIsCheckedWithoutTheVariableAndTheLogStopsAtItsCap)
{
    ::unsetenv ("VELMORA_GRAPH_SELFCHECK");
    EXPECT_EQ (rack::RackGraphSelfCheck::logFile(), juce::File());
    ::setenv ("VELMORA_GRAPH_SELFCHECK", "", 1);
    EXPECT_EQ (rack::RackGraphSelfCheck::logFile(), juce::File());
    ::setenv ("VELMORA_GRAPH_SELFCHECK", "relative/path.log", 1);
    EXPECT_EQ (rack::RackGraphSelfCheck::logFile(), juce::File()) << "only a full path is written";
    ::unsetenv ("VELMORA_GRAPH_SELFCHECK");

    SelfCheckFile log;
    // Leaves four bytes below the cap: the three of "abc" fit and bring the file to maxLogBytes -
    // 1, while the two of "de" would pass the cap by one and are refused whole.
    const auto almostFull = juce::String::repeatedString ("x", (int) rack::RackGraphSelfCheck::maxLogBytes - 4);
    ASSERT_TRUE (log.file.replaceWithText (almostFull));
    EXPECT_TRUE (rack::RackGraphSelfCheck::appendReport (log.file, "abc"));
    EXPECT_FALSE (rack::RackGraphSelfCheck::appendReport (log.file, "de"));
    EXPECT_EQ (log.file.getSize(), rack::RackGraphSelfCheck::maxLogBytes - 1);

    RackUnderTest r;
    r.read (consistentRack);

    // One byte is left, and the line "same" with its CR LF needs six.
    for (int k = 0; k < 20; ++k)
        r.write (true);

    ASSERT_TRUE (r.io.getGraphSelfCheck().waitForPendingChecks (10000));
    EXPECT_EQ (log.file.getSize(), rack::RackGraphSelfCheck::maxLogBytes - 1) << "a full log takes nothing more";
}
