/*
 * Converts a copy of the rack's element to a graph and back on a background thread, then appends
 * to a log whether the two trees differ. The caller's thread only decides in check whether there
 * is anything to do, copies the element and queues a job; the job passes the text from reportFor
 * to appendReport. The Worker, made by the first check that has a log and a rack element, holds
 * the one-thread pool and the count of unfinished jobs, which check and waitForPendingChecks both
 * read.
 */
#include "processor/rack/layers/RackGraphSelfCheck.h"

#include "processor/rack/graph/RackConversions.h"
#include "processor/rack/graph/TreeDifferences.h"

#include <atomic>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

namespace
{
juce::String withCrLf (const juce::String& text)
{
    // Line ends are first brought down to a bare LF, so that a CR LF already in the text does not
    // come out as CR CR LF.
    return text.replace ("\r\n", "\n").replace ("\r", "\n").replace ("\n", "\r\n");
}
} // namespace

struct RackGraphSelfCheck::Worker
{
    juce::ThreadPool pool { 1 };
    std::atomic<int> pending { 0 };
};

RackGraphSelfCheck::RackGraphSelfCheck() = default;

RackGraphSelfCheck::~RackGraphSelfCheck()
{
    // Jobs hold a plain pointer to the Worker, so waiting ones are dropped and a running one gets
    // up to ten seconds to finish.
    if (worker != nullptr)
        worker->pool.removeAllJobs (false, 10000);
}

juce::File RackGraphSelfCheck::logFile()
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("VELMORA_GRAPH_SELFCHECK", {});
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

juce::String RackGraphSelfCheck::reportFor (const juce::XmlElement& rackElement)
{
    const auto back = graph::graphToRackXml (graph::rackXmlToGraph (rackElement));
    const auto difference = graph::describeTreeDifferences (rackElement, *back, {});

    if (difference.isEmpty())
        return "same\r\n";

    return withCrLf ("DIFF " + difference + "\n" + rackElement.toString() + "\n----\n" + back->toString() + "\n====\n");
}

bool RackGraphSelfCheck::appendReport (const juce::File& log, const juce::String& report)
{
    const auto size = log.existsAsFile() ? log.getSize() : 0;

    if (size + (juce::int64) report.getNumBytesAsUTF8() > maxLogBytes)
        return false;

    return log.appendText (report, false, false, nullptr);
}

void RackGraphSelfCheck::check (const juce::XmlElement& parent)
{
    const auto log = logFile();
    const auto* rack = parent.getChildByName ("Loomwork");

    if (log == juce::File() || rack == nullptr)
        return;

    if (worker == nullptr)
        worker = std::make_unique<Worker>();

    if (worker->pending.load() >= maxPendingChecks)
        return;

    // Counted before it is queued, so that waitForPendingChecks does not find zero while the job
    // is still on its way.
    ++worker->pending;
    auto copy = std::make_shared<juce::XmlElement> (*rack);
    auto* w = worker.get();

    w->pool.addJob (
        [w, copy, log]
        {
            appendReport (log, reportFor (*copy));
            --w->pending;
        });
}

bool RackGraphSelfCheck::waitForPendingChecks (int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (worker != nullptr && worker->pending.load() > 0)
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        juce::Thread::sleep (2);
    }

    return true;
}

} // namespace rack

} // namespace velmora::processor
