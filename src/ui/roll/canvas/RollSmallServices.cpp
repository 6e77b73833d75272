/*
 * Upper-cases display text character by character: JUCE's own conversion goes first, and
 * arithmetic on code-point ranges handles just the characters it returned unchanged.
 */
#include "ui/roll/canvas/RollSmallServices.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::juce_wchar upperCaseFallback (juce::juce_wchar c) noexcept
{
    const auto code = (juce::uint32) c;
    const bool odd = (code & 1u) != 0;

    // Small letters sit 32 above their capitals, so 233 becomes 201. 247 is the division sign,
    // which has no case.
    if (code >= 224 && code <= 254 && code != 247)
        return (juce::juce_wchar) (code - 32);

    // Pairs start on an even capital here, so 257 becomes 256; in the next ranges the capital is
    // odd, so 314 becomes 313.
    if (((code >= 256 && code <= 311) || (code >= 330 && code <= 375)) && odd)
        return (juce::juce_wchar) (code - 1);

    if (((code >= 313 && code <= 328) || (code >= 377 && code <= 382)) && ! odd)
        return (juce::juce_wchar) (code - 1);

    if (code == 417 || code == 432)
        return (juce::juce_wchar) (code - 1);

    if (code >= 1072 && code <= 1103)
        return (juce::juce_wchar) (code - 32);

    if (code >= 1104 && code <= 1119)
        return (juce::juce_wchar) (code - 80);

    if (code >= 7680 && code <= 7935 && odd)
        return (juce::juce_wchar) (code - 1);

    return c;
}

juce::String toDisplayUpperCase (const juce::String& text)
{
    juce::String out;
    out.preallocateBytes (text.getNumBytesAsUTF8() + 8);

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const auto upper = juce::CharacterFunctions::toUpperCase (c);
        out += juce::String::charToString (upper != c ? upper : upperCaseFallback (c));
    }

    return out;
}

} // namespace velmora::ui
