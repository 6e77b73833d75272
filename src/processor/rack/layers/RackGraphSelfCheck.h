#pragma once

#include <juce_core/juce_core.h>

#include <memory>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

/** The graph self-check: when the environment variable VELMORA_GRAPH_SELFCHECK names a file, every rack write with
    plug-in states is followed by a check that its "Loomwork" element survives the conversion to a graph and back,
    appended to that file. The writer only copies the element; the conversion and the file run on a thread of the
    check's own, so a host's save never waits for them. The file stops growing at maxLogBytes, and at most
    maxPendingChecks copies wait at once (later writes are not checked while they wait). */
class RackGraphSelfCheck
{
public:
    static constexpr juce::int64 maxLogBytes = 1 << 20;
    static constexpr int maxPendingChecks = 4;

    RackGraphSelfCheck();
    ~RackGraphSelfCheck();

    /** Any thread: queues the check of parent's first "Loomwork" child when the variable names a file. */
    void check (const juce::XmlElement& parent);

    /** What the check appends for one element: "same" and a line break, or "DIFF ", the difference, a line break,
        the element, "\n----\n", what came back and "\n====\n"; every line break as CR LF. */
    static juce::String reportFor (const juce::XmlElement& rackElement);

    /** Appends the report to the file unless the file would pass maxLogBytes; false when nothing was written. */
    static bool appendReport (const juce::File& log, const juce::String& report);

    /** The file the variable names, or none. */
    static juce::File logFile();

    /** Waits for the queued checks (tests, shutdown); false when they did not finish in time. */
    bool waitForPendingChecks (int timeoutMs);

private:
    struct Worker;
    std::unique_ptr<Worker> worker;

    JUCE_DECLARE_NON_COPYABLE (RackGraphSelfCheck)
};

} // namespace rack

} // namespace velmora::processor
