// Feeds arbitrary text, read as a saved state's XML through strict UTF-8 and the capped reader, to the edit that makes a saved
// state apply only in part, with every choice of sections; checks that what a choice leaves out is gone and
// that the notes to add carry no look when the look is kept.

#include "fuzz/FuzzRequire.h"
#include "model/platform/SafeText.h"
#include "model/platform/SafeXml.h"
#include "processor/plugin/state/SelectiveState.h"

#include <cstdint>

using namespace velmora::processor;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 256 * 1024)
        return 0;

    const int choice = data[0];
    // As a state block reaches the reader: strict UTF-8 first, then the capped XML reader
    const auto text = stringFromUtf8Strictly (reinterpret_cast<const char*> (data + 1), size - 1);
    const auto saved = parseXmlSafely (text);

    if (saved == nullptr)
        return 0;

    const bool applyNotes = (choice & 1) != 0, applySound = (choice & 2) != 0, keepLook = (choice & 4) != 0;
    const juce::XmlElement current ("Velmora");
    auto edited = std::make_unique<juce::XmlElement> (*saved);
    editStateForSelectiveApply (*edited, current, applyNotes, applySound, keepLook);

    for (auto* child : edited->getChildIterator())
    {
        const auto tag = child->getTagName();
        require (applyNotes || ! (tag.equalsIgnoreCase ("Notes") || tag.equalsIgnoreCase ("Arrangement")));
        require (applySound || ! (tag.equalsIgnoreCase ("HostedPlugin") || tag.equalsIgnoreCase ("Loomwork")));
        require (! keepLook || ! tag.equalsIgnoreCase ("Theme"));
    }

    if (const auto notes = savedNotesToAdd (*saved, true))
        for (auto* note : notes->getChildIterator())
            require (! note->hasAttribute ("colA") && note->getChildByName ("ExprGS") == nullptr);

    return 0;
}
