// The voice sound record, its kinds and the kind guess, and the take audio's trimming and text form.

#include "engine/voice/VoiceSoundKit.h"

#include <cmath>
#include <cstdint>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

// The position goes into the name as given, so 3 makes "Sound 3"; apart from name and note, the
// record keeps its defaults.
VoiceSoundKit VoiceSoundKit::makeNew (int position)
{
    VoiceSoundKit sound;
    sound.name = "Sound " + juce::String (position);
    sound.note = 38;
    return sound;
}

VoiceSoundKit VoiceSoundKit::makeFirst()
{
    VoiceSoundKit sound;
    sound.name = "Kick";
    return sound;
}

// The per-take measurements stay in their arrays; with takeCount at 0, guessVoiceSoundKind no
// longer reads them.
void VoiceSoundKit::clearTakes()
{
    takeCount = 0;
    simLo = 1.0f;
    tmplN = 0;
    tmpl.fill (0.0f);

    for (int i = 0; i < maxTakes; ++i)
    {
        if (takeAudio[(size_t) i].getNumSamples() > 0 || takeAudio[(size_t) i].getNumChannels() > 0)
            takeAudio[(size_t) i] = juce::AudioBuffer<float>();

        takeHasAudio[(size_t) i] = false;
    }
}

// The mean of the first four bands minus the mean of the last four. With 0.8 in each of the first
// and 0.2 in each of the last, (3.2 - 0.8) * 0.25 = 0.6.
float VoiceSoundKit::takeTilt (int take) const noexcept
{
    const auto& b = banks[(size_t) juce::jlimit (0, maxTakes - 1, take)];
    return ((b[0] + b[1] + b[2] + b[3]) - (b[12] + b[13] + b[14] + b[15])) * 0.25f;
}

juce::String voiceSoundKindName (int kind)
{
    static const char* const names[] { "Auto", "Kick", "Snare", "Hi-hat", "Click", "Reject" };
    return kind >= 0 && kind <= 5 ? names[kind] : "Auto";
}

float defaultGuardMsForKind (int kind) noexcept
{
    return kind == (int) VoiceSoundKind::kick ? 45.0f : (kind == (int) VoiceSoundKind::snare ? 40.0f : 30.0f);
}

// Averages the takes and tests in order of priority: a tilt above 0.12 gives kick however bright
// the sound is, and brightness alone decides after the combined hi-hat test. What remains lies
// between 0.4 and 0.58 and is split by the level gap: tilt 0.05, brightness 0.5 and gap 7 give
// snare, while a gap of exactly 5 gives click. Reject is not among the results, so it has to be
// set by hand.
VoiceSoundKind guessVoiceSoundKind (const VoiceSoundKit& sound) noexcept
{
    const int n = juce::jlimit (0, VoiceSoundKit::maxTakes, sound.takeCount);

    if (n < 2)
        return VoiceSoundKind::autoKind;

    double tilt = 0.0, bright = 0.0, gap = 0.0;

    for (int i = 0; i < n; ++i)
    {
        tilt += sound.takeTilt (i);
        bright += sound.takeBr[(size_t) i];
        gap += sound.takeDb[(size_t) i] - sound.takeDbE[(size_t) i];
    }

    tilt /= n;
    bright /= n;
    gap /= n;

    if (tilt > 0.12)
        return VoiceSoundKind::kick;

    if (tilt < -0.1 && bright > 0.5)
        return VoiceSoundKind::hiHat;

    if (bright < 0.4)
        return VoiceSoundKind::kick;

    if (bright > 0.58)
        return VoiceSoundKind::hiHat;

    return gap > 5.0 ? VoiceSoundKind::snare : VoiceSoundKind::click;
}

// An out-of-range kind is treated as Auto. The result can still be autoKind when fewer than two
// takes exist.
VoiceSoundKind effectiveVoiceSoundKind (const VoiceSoundKit& sound) noexcept
{
    const int kind = sound.kind >= 0 && sound.kind <= 5 ? sound.kind : 0;
    return kind != 0 ? (VoiceSoundKind) kind : guessVoiceSoundKind (sound);
}

void trimTakeAudio (juce::AudioBuffer<float>& buffer)
{
    const int n = buffer.getNumSamples();

    if (n <= 0 || buffer.getNumChannels() <= 0)
        return;

    const float* s = buffer.getReadPointer (0);
    float peak = 0.0f;

    for (int i = 0; i < n; ++i)
        peak = std::max (peak, std::abs (s[i]));

    // Both bars follow the peak but have an absolute floor. If nothing reaches the onset bar,
    // onset stays at n and at most the last 480 samples are kept.
    const float onsetBar = std::max (0.1f * peak, 0.001f);
    int onset = n;

    for (int i = 0; i < n; ++i)
        if (std::abs (s[i]) >= onsetBar)
        {
            onset = i;
            break;
        }

    // Keeps 480 samples ahead of the onset and up to 2400 after the last sample over the tail bar.
    // With 48000 samples, onset 5000 and last 20000, the result runs from 4520 to 22400, which is
    // 17881 samples.
    const int start = std::max (0, onset - 480);
    const float tailBar = std::max (0.02f * peak, 0.0005f);
    int last = start;

    for (int k = n - 1; k > start; --k)
        if (std::abs (s[k]) >= tailBar)
        {
            last = k;
            break;
        }

    const int end = std::min (last + 2400, n - 1);
    const int length = end - start + 1;

    // Nothing to cut: the buffer stays as it is, further channels included, whereas a trimmed one
    // holds channel 0 alone.
    if (start == 0 && length >= n)
        return;

    juce::AudioBuffer<float> trimmed (1, std::max (1, length));

    // The new buffer's samples start undefined, so one of the two branches must fill it.
    if (buffer.hasBeenCleared())
        trimmed.clear();
    else
        trimmed.copyFrom (0, 0, buffer, 0, start, length);

    buffer = std::move (trimmed);
}

namespace
{
// The rate shared by encodeTakeAudio and decodeTakeAudio; with another value, texts already saved
// would decode at a different speed.
constexpr double storedRate = 22050.0;
constexpr double highestRate = 192000.0;

// Joins the low byte first, as encodeTakeAudio writes it, on any platform. The cast to a signed
// 16-bit type restores the sign: FF FF is 65535 and becomes -1.
float storedValue (const std::uint8_t* bytes, int index) noexcept
{
    return (float) (std::int16_t) (std::uint16_t) (bytes[2 * index] | (bytes[2 * index + 1] << 8));
}
} // namespace

juce::String encodeTakeAudio (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    const int n = buffer.getNumSamples();

    if (n <= 0 || buffer.getNumChannels() <= 0)
        return {};

    const double rate = juce::jlimit (8000.0, highestRate, std::isfinite (sampleRate) ? sampleRate : 8000.0);
    // One second at 48000 gives 22050 words, or 44100 bytes.
    const int count = (int) std::floor ((double) n * storedRate / rate);

    if (count < 1)
        return {};

    juce::MemoryBlock block ((size_t) count * 2);
    auto* bytes = static_cast<std::uint8_t*> (block.getData());
    const float* s = buffer.getReadPointer (0);

    for (int l = 0; l < count; ++l)
    {
        const double p = l * rate / storedRate;
        const int i = (int) p;
        // At the end i + 1 is held at the last sample, so the interpolation does not read past the
        // buffer.
        const float s0 = s[juce::jlimit (0, n - 1, i)], s1 = s[juce::jlimit (0, n - 1, i + 1)];
        double v = ((p - i) * (s1 - s0) + s0) * 32767.0;
        // A non-finite sample must become 0 before the cast, which is undefined for NaN.
        v = std::isfinite (v) ? juce::jlimit (-32767.0, 32767.0, std::round (v)) : 0.0;
        const auto word = (std::uint16_t) (std::int16_t) v;
        bytes[2 * l] = (std::uint8_t) (word & 0xff);
        bytes[2 * l + 1] = (std::uint8_t) (word >> 8);
    }

    return block.toBase64Encoding();
}

bool decodeTakeAudio (const juce::String& text, juce::AudioBuffer<float>& buffer, double sampleRate)
{
    return decodeTakeAudioStoredAt (text, storedRate, buffer, sampleRate);
}

bool decodeTakeAudioStoredAt (const juce::String& text, double textRate, juce::AudioBuffer<float>& buffer,
                              double sampleRate)
{
    // Emptied before the checks, so a false result leaves the buffer with no samples.
    buffer.setSize (0, 0);

    const int dot = text.indexOfChar ('.');

    // The negated comparisons also turn away NaN rates, for which a plain "less than" test would
    // be false.
    if (text.isEmpty() || dot <= 0 || ! (sampleRate >= 1.0) || ! (textRate >= 8000.0 && textRate <= highestRate)
        || ! text.substring (0, dot).containsOnly ("0123456789"))
        return false;

    // The byte count is the text's own claim: no more is decoded than its characters hold, nor over 4 s
    const int maxBytes = 2 * (int) std::floor (4.0 * textRate);
    // Leading zeros go first so that the length shows the size of the number; more than nine
    // digits could overflow an int and count as the maximum.
    const auto digits = text.substring (0, dot).trimCharactersAtStart ("0");
    // Each base64 character carries 6 bits, hence characters * 6 / 8 bytes.
    const int given = (int) std::min ((juce::int64) maxBytes, (juce::int64) (text.length() - dot - 1) * 6 / 8);
    const int claimed = std::min (given, digits.length() > 9 ? maxBytes : digits.getIntValue());
    // Rounds up to whole characters: 4 bytes are 32 bits and need 6.
    const int charsNeeded = (claimed * 8 + 5) / 6;
    juce::MemoryBlock block;

    // The text is rebuilt with the limited count because the decoder sizes its block from the
    // number before the dot.
    if (! block.fromBase64Encoding (juce::String (claimed) + "." + text.substring (dot + 1, dot + 1 + charsNeeded)))
        return false;

    const int m = (int) (block.getSize() / 2);
    const double rate = std::min (sampleRate, highestRate);
    // With at most 4 s of text and a rate of at most 192000, the buffer stays within 768000
    // samples.
    const int count = (int) std::floor ((double) m * rate / textRate);

    if (m < 1 || count < 1)
        return false;

    buffer.setSize (1, count);
    const auto* bytes = static_cast<const std::uint8_t*> (block.getData());
    float* out = buffer.getWritePointer (0);

    for (int i = 0; i < count; ++i)
    {
        const double p = i * textRate / rate;
        const int k = (int) p;
        const float v0 = storedValue (bytes, juce::jlimit (0, m - 1, k));
        const float v1 = storedValue (bytes, juce::jlimit (0, m - 1, k + 1));
        // Interpolates between stored words and divides by the same 32767 the encoder multiplied
        // by.
        out[i] = (float) ((p - k) * (v1 - v0) + v0) / 32767.0f;
    }

    return true;
}

} // namespace velmora::engine
