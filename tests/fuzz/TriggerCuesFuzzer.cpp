// Feeds arbitrary bytes, read as a saved state's `TriggerCues` element (as a hostile or damaged state carries
// it), to the cue reader and checks that the list stays within 16 cues with every field in range, and that
// writing what was read and reading it back gives the same element.

#include "fuzz/FuzzRequire.h"
#include "fuzz/FuzzXmlInput.h"
#include "processor/plugin/triggers/TriggerCuesXml.h"

#include <cmath>
#include <cstdint>

using namespace velmora::processor;

namespace
{
void checkCues (const std::vector<TriggerCue>& cues)
{
    require (cues.size() <= 16);

    for (const auto& c : cues)
    {
        require (std::isfinite (c.beat) && std::isfinite (c.endBeat) && std::isfinite (c.loopDur)
                 && std::isfinite (c.loopBack) && std::isfinite (c.gAt));
        require (c.sync >= 0 && c.sync <= 8 && c.launch >= 0 && c.launch <= 2 && c.pat >= 0);
        require (c.gRoot >= 0 && c.gRoot <= 127 && c.gAfter >= 0 && c.gAfter <= 2 && c.gRel >= 0 && c.gRel <= 2000);
        require (c.gNote == -1 || c.gNote == unresolvedGestureNote);
        require (c.gAdd == 0 || c.gAdd == 1);
        require (c.name.isNotEmpty());
    }
}

juce::String textOf (const juce::XmlElement* e)
{
    return e != nullptr ? e->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()) : juce::String();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto element = xmlOfFuzzInput (data, size);

    if (element == nullptr)
        return 0;

    std::vector<TriggerCue> cues;
    readTriggerCuesXml (*element, cues);
    checkCues (cues);

    const auto written = writeTriggerCuesXml (cues, nullptr);
    require ((written == nullptr) == cues.empty());

    if (written == nullptr)
        return 0;

    std::vector<TriggerCue> again;
    readTriggerCuesXml (*written, again);
    require (again.size() == cues.size());
    require (textOf (writeTriggerCuesXml (again, nullptr).get()) == textOf (written.get()));
    return 0;
}
