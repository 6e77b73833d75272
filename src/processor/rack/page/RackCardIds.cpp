/*
 * Turns the text ids of rack cards into numbers and back, keeping no state. Numbers go through one
 * integer reader, so the parsers share its handling of signs, missing digits and huge values.
 * Output node ids have a builder and a parser that must agree on the spellings, and
 * graphNodeIdForCard uses both sides to find the node behind a card.
 */
#include "processor/rack/page/RackCardIds.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{
namespace
{
/** A leading decimal integer of the text from `start`: an optional sign, then digits; 0 when none. */
int leadingInt (const juce::String& text, int start)
{
    auto p = text.getCharPointer();

    // Stops at the terminator too, so a start beyond the end reads as 0 instead of running past
    // the text.
    for (int i = 0; i < start && ! p.isEmpty(); ++i)
        ++p;

    bool negative = false;

    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    juce::int64 value = 0;

    while (*p >= '0' && *p <= '9')
    {
        // Capping at 2^32 on each digit keeps the 64-bit product from overflowing on a long run of
        // digits, yet stays outside the int range, so the final clamp still lands on the int limit
        // of the right sign.
        value = juce::jmin<juce::int64> (value * 10 + (juce::int64) (*p - '0'), (juce::int64) 1 << 32);
        ++p;
    }

    const auto signedValue = negative ? -value : value;
    return (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                            signedValue);
}

bool startsWithLetter (const juce::String& id, const char* letters)
{
    return id.isNotEmpty() && juce::String (letters).containsChar (id[0]);
}

// Only a missing underscore yields none: "X2" returns it, while "X2_" returns 0 because no digits
// follow.
int afterUnderscore (const juce::String& id, int none)
{
    const int underscore = id.indexOfChar ('_');
    return underscore < 0 ? none : leadingInt (id, underscore + 1);
}

/** The run of digits at the end of the id, negative when a "-" stands before it; 0 without digits. */
int trailingNumber (const juce::String& id)
{
    int start = id.length();

    while (start > 0 && juce::CharacterFunctions::isDigit (id[start - 1]))
        --start;

    if (start == id.length())
        return 0;

    if (start > 0 && id[start - 1] == '-')
        --start;

    return leadingInt (id, start);
}
} // namespace

int parseCardIndex (const juce::String& id)
{
    if (startsWithLetter (id, "LFT"))
        return leadingInt (id, 1);

    if (startsWithLetter (id, "UQKX"))
        return leadingInt (id, 1); // the number ends at "_" or wherever the digits end

    return -1;
}

int parseIdSuffix (const juce::String& id) { return afterUnderscore (id, 0); }

int parseIdSuffixOrNone (const juce::String& id) { return afterUnderscore (id, -1); }

int parseCardPortIndex (const juce::String& id) { return startsWithLetter (id, "XB") ? afterUnderscore (id, 0) : -1; }

int parseBusCardIndex (const juce::String& id) { return startsWithLetter (id, "B") ? leadingInt (id, 1) : -1; }

int parseOutputOrBusIndex (const juce::String& id)
{
    if (startsWithLetter (id, "X"))
        return parseCardIndex (id);

    // "B3_1" gives 103. Clamping before the addition keeps the sum from overflowing int and from
    // falling below 0.
    if (startsWithLetter (id, "B"))
        return 100 + juce::jlimit (-100, 1000000, parseBusCardIndex (id));

    return -1;
}

bool isCurveOrMathCardId (const juce::String& id) { return startsWithLetter (id, "QK"); }

bool isOutputNodeId (const juce::String& id) { return id == "out" || id.startsWith ("out_"); }

juce::String layerEffectCardId (int layer, int slot) { return "X" + juce::String (layer) + "_" + juce::String (slot); }

juce::String busEffectCardId (int bus, int slot) { return "B" + juce::String (bus) + "_" + juce::String (slot); }

juce::String outputNodeId (int pair, int channel)
{
    if (channel > 0)
        return "out_midi" + juce::String (channel);

    if (pair < 0)
        return "out_each";

    return pair > 0 ? "out_p" + juce::String (pair) : juce::String ("out");
}

std::pair<int, int> parseOutputNodeId (const juce::String& id)
{
    int pair = 0, channel = 0;

    if (id.startsWith ("out_midi"))
    {
        channel = trailingNumber (id);
        // "out_midi" without a number, or with a negative one, becomes channel 1, and "out_midi20"
        // becomes 16.
        channel = channel <= 0 ? 1 : juce::jmin (channel, 16);
    }
    else if (id == "out_each")
    {
        pair = -1;
    }
    else if (id.startsWith ("out_p"))
    {
        pair = juce::jlimit (0, 15, trailingNumber (id));
    }

    return { pair, channel };
}

juce::String graphNodeIdForCard (const juce::String& id)
{
    if (startsWithLetter (id, "G") || isOutputNodeId (id))
        return id;

    if (startsWithLetter (id, "B"))
    {
        // Bus 0 maps to "out" and bus 3 to "out_p3"; a number outside 0 to 15 has no output node.
        const int bus = parseBusCardIndex (id);
        return bus >= 0 && bus <= 15 ? outputNodeId (bus, 0) : juce::String();
    }

    // "X2_1" gives "L2", so an effect card resolves to the node of its layer.
    const int layer = parseCardIndex (id);
    return layer == -1 ? juce::String() : "L" + juce::String (layer);
}

juce::String stripModulePrefix (const juce::String& id)
{
    const int slash = id.indexOfChar ('/');
    return slash < 0 ? juce::String() : id.substring (slash + 1);
}

juce::String rackNoteName (int note)
{
    // The remainder of a negative note would index before the start of the table.
    if (note < 0)
        return {};

    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return juce::String (names[note % 12]) + juce::String (note / 12 - 1);
}
} // namespace rack

} // namespace velmora::processor
