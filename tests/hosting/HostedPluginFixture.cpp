/*
 * Loads a built plug-in from its artefacts folder and edits the plug-in's own XML inside the state
 * that a JUCE host saves for it. Unwrapping and rewrapping find the same payload, the IComponent
 * element for VST3 or a quoted string for LV2; one decodes it, the other replaces it. Rewrapping
 * needs the host state that was unwrapped, because everything around the payload is taken from
 * there. Failures come back as a null pointer or an empty block.
 */
#include "HostedPluginFixture.h"

#include "support/TestSupport.h"

namespace testsupport
{
juce::Optional<juce::AudioPlayHead::PositionInfo> MovingPlayHead::getPosition() const
{
    PositionInfo info;
    info.setBpm (bpm);
    info.setTimeSignature (TimeSignature { 4, 4 });
    info.setTimeInSamples (samplePosition);
    info.setTimeInSeconds ((double) samplePosition / sampleRate);
    // Counts quarter notes from sample 0: at 48000 Hz and 120 BPM, sample 24000 is 0.5 s, which
    // gives 1.0.
    info.setPpqPosition ((double) samplePosition / sampleRate * bpm / 60.0);
    info.setIsPlaying (playing);
    return info;
}

std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin (PluginFormatKind kind, const juce::String& target,
                                                            const juce::String& productName, double sampleRate,
                                                            int blockSize, juce::String& error)
{
    const auto artefacts = artefactsFolder (target);
    juce::OwnedArray<juce::PluginDescription> types;
    std::unique_ptr<juce::AudioPluginFormat> format;

    if (kind == PluginFormatKind::vst3)
    {
        format = std::make_unique<juce::VST3PluginFormat>();
        const auto bundle = artefacts.getChildFile ("VST3").getChildFile (productName + ".vst3");
        format->findAllTypesForFile (types, bundle.getFullPathName());
    }
    else
    {
        format = std::make_unique<juce::LV2PluginFormat>();
        const auto folder = artefacts.getChildFile ("LV2");

        // LV2 plug-ins are identified by URI, not by file path, so the folder is searched first
        // and each identifier found is then resolved to descriptions.
        for (const auto& identifier :
             format->searchPathsForPlugins (juce::FileSearchPath (folder.getFullPathName()), true, false))
            format->findAllTypesForFile (types, identifier);
    }

    if (types.isEmpty())
    {
        error = "no plug-in found in " + artefacts.getFullPathName();
        return {};
    }

    return format->createInstanceFromDescription (*types.getFirst(), sampleRate, blockSize, error);
}

namespace
{
constexpr const char* lv2StateKey = ":StateString> \"";

juce::String asText (const juce::MemoryBlock& block)
{
    return juce::String::fromUTF8 ((const char*) block.getData(), (int) block.getSize());
}

// Null means either that the text is not valid base64 or that the decoded bytes are not JUCE's
// binary XML.
std::unique_ptr<juce::XmlElement> fromEncodedBinary (const juce::String& encoded)
{
    juce::MemoryBlock inner;

    if (! inner.fromBase64Encoding (encoded.trim()))
        return {};

    return juce::AudioProcessor::getXmlFromBinary (inner.getData(), (int) inner.getSize());
}

juce::String toEncodedBinary (const juce::XmlElement& xml)
{
    juce::MemoryBlock inner;
    juce::AudioProcessor::copyXmlToBinary (xml, inner);
    return inner.toBase64Encoding();
}

// The key ends with the opening quote, so the range covers just the characters between the quotes.
// With the 15-character key at index 10 and the closing quote at 65, it is 25 to 65. A missing
// key, a missing closing quote and an empty value all give an empty range.
juce::Range<int> lv2EncodedRange (const juce::String& text)
{
    const auto start = text.indexOf (lv2StateKey);

    if (start < 0)
        return {};

    const auto begin = start + (int) strlen (lv2StateKey);
    const auto end = text.indexOfChar (begin, '"');
    return end > begin ? juce::Range<int> (begin, end) : juce::Range<int>();
}
} // namespace

std::unique_ptr<juce::XmlElement> unwrapPluginState (PluginFormatKind kind, const juce::MemoryBlock& hostState)
{
    if (kind == PluginFormatKind::vst3)
    {
        auto outer = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

        if (outer == nullptr)
            return {};

        if (auto* component = outer->getChildByName ("IComponent"))
            return fromEncodedBinary (component->getAllSubText());

        return {};
    }

    const auto text = asText (hostState);
    const auto range = lv2EncodedRange (text);
    return range.isEmpty() ? nullptr : fromEncodedBinary (text.substring (range.getStart(), range.getEnd()));
}

juce::MemoryBlock rewrapPluginState (PluginFormatKind kind, const juce::MemoryBlock& hostState,
                                     const juce::XmlElement& pluginState)
{
    juce::MemoryBlock result;

    if (kind == PluginFormatKind::vst3)
    {
        auto outer = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

        if (outer != nullptr)
            if (auto* component = outer->getChildByName ("IComponent"))
            {
                // Unwrapping joins all the text below this element, so old text left here would
                // run into the new encoding and spoil it.
                component->deleteAllTextElements();
                component->addTextElement (toEncodedBinary (pluginState));
                juce::AudioProcessor::copyXmlToBinary (*outer, result);
            }

        return result;
    }

    const auto text = asText (hostState);
    const auto range = lv2EncodedRange (text);

    if (! range.isEmpty())
    {
        // The new encoding may differ in length from the old one; the text after it simply shifts.
        const auto replaced = text.replaceSection (range.getStart(), range.getLength(), toEncodedBinary (pluginState));
        result.append (replaced.toRawUTF8(), replaced.getNumBytesAsUTF8());
    }

    return result;
}
} // namespace testsupport
