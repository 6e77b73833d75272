/*
 * Loads a SoundFont 2 bank from a stream into an Sf2Synth. Sf2Synth::load drives a temporary
 * Sf2Reader in two passes: readFile walks the nested RIFF chunks and fills raw tables and the
 * sample pool, then buildPresets resolves presets, instruments and samples into flat region lists.
 * The tables refer to each other by index, so nothing is resolved until the whole file has been
 * scanned. Generator values stay in the file's units while zones are combined; merge converts them
 * at the end. A font that cannot be used yields a null pointer, and running out of memory does
 * too.
 */
#include "engine/instruments/soundfont/Sf2Synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

//==============================================================================
namespace
{
// Copies at most what is left and returns the number of bytes copied; 0 means the end of the data.
// A short count is normal, and readBytes loops until it has everything.
int memoryRead (void* user, void* destination, int count)
{
    auto& s = *static_cast<Sf2MemoryStream*> (user);

    if (count <= 0 || s.position >= s.size)
        return 0;

    const auto n = std::min ((uint32_t) count, s.size - s.position);
    std::memcpy (destination, s.data + s.position, n);
    s.position += n;
    return (int) n;
}

int memorySkip (void* user, unsigned int count)
{
    auto& s = *static_cast<Sf2MemoryStream*> (user);

    // The sum is made in 64 bits because a large count could wrap a 32-bit position back into
    // range. A skip may land exactly on the end; one that goes past it fails and leaves the
    // position alone.
    if ((uint64_t) s.position + count > s.size)
        return 0;

    s.position += count;
    return 1;
}

uint32_t memoryRemaining (void* user)
{
    const auto& s = *static_cast<Sf2MemoryStream*> (user);
    return s.position < s.size ? s.size - s.position : 0;
}
} // namespace

Sf2Stream Sf2MemoryStream::stream()
{
    Sf2Stream result;
    // The stream points back at this object, which must therefore stay alive and in place for as
    // long as the stream is used.
    result.user = this;
    result.read = memoryRead;
    result.skip = memorySkip;
    result.remaining = memoryRemaining;
    return result;
}

//==============================================================================
struct Sf2Reader
{
    // For a container, size counts the body bytes its children have not claimed yet: readChunk
    // lowers it for each child it opens.
    struct Chunk
    {
        char id[4] = {};
        uint32_t size = 0;

        // Compares exactly four bytes, as id has no terminating zero.
        bool is (const char* name) const noexcept { return std::memcmp (id, name, 4) == 0; }
    };

    struct Phdr
    {
        char name[20];
        uint16_t preset, bank, bagIndex;
    };
    // A bag marks where a zone's generators begin; they end where the next bag's begin. The
    // modulator index in the record is dropped.
    struct Bag
    {
        uint16_t genIndex;
    };
    // The amount stays as two bytes because range generators use them separately, while the others
    // join them into a 16-bit value: lo 0x9C with hi 0xFF is 0xFF9C, which s() returns as -100.
    struct Gen
    {
        uint16_t oper;
        uint8_t lo, hi;
        int16_t s() const noexcept { return (int16_t) (uint16_t) (lo | (hi << 8)); }
        uint16_t u() const noexcept { return (uint16_t) (lo | (hi << 8)); }
    };
    struct Inst
    {
        uint16_t bagIndex;
    };
    struct Shdr
    {
        uint32_t start, end, startLoop, endLoop, sampleRate;
        uint8_t originalPitch;
        int8_t pitchCorrection;
        uint16_t sampleType;
    };

    /** A zone's values while the presets are built: raw generator units, times in timecents. */
    struct Zone
    {
        Sf2Region r;
        int32_t offset = 0, end = 0, loopStart = 0, loopEnd = 0;
        float attenuationCb = 0, panPermille = 0;
        int32_t ampTimes[8] = {}; // delay attack hold decay sustain release keyToHold keyToDecay
        int32_t modTimes[8] = {};
        int32_t delayModLfo = 0, delayVibLfo = 0;
    };

    Sf2Stream& stream;
    std::vector<Phdr> phdr;
    std::vector<Bag> pbag, ibag;
    std::vector<Gen> pgen, igen;
    std::vector<Inst> inst;
    std::vector<Shdr> shdr;
    bool hasPmod = false, hasImod = false, compressed = false;
    std::unique_ptr<int16_t[]> samples;
    uint32_t sampleCount = 0;
    bool hasSamples = false;

    // Keeps only a reference, so the stream must outlive the reader.
    explicit Sf2Reader (Sf2Stream& s)
        : stream (s)
    {
    }

    //==============================================================================
    bool readBytes (void* dest, uint32_t count)
    {
        auto* d = static_cast<char*> (dest);

        while (count > 0)
        {
            // The callback takes an int, so a request is capped at 2^30 bytes; a larger block
            // takes several rounds.
            const int want = (int) std::min<uint32_t> (count, 1u << 30);
            const int got = stream.read (stream.user, d, want);

            // Zero counts as failure here as well as a negative result: the stream ended before
            // the block was complete, and looping on would never finish.
            if (got <= 0)
                return false;

            d += got;
            count -= (uint32_t) got;
        }

        return true;
    }

    bool skipBytes (uint32_t count) { return count == 0 || stream.skip (stream.user, count) != 0; }

    /** True when the stream still holds count bytes: a table or the sample pool is sized from its chunk's header
        only after this, so a header that claims gigabytes of a small file allocates nothing. */
    bool holds (uint32_t count) const { return stream.remaining != nullptr && count <= stream.remaining (stream.user); }

    /** Steps over the pad byte that follows a chunk of odd size, where the parent holds one. */
    bool skipPad (Chunk& parent, const Chunk& chunk)
    {
        // readChunk has already taken the header and body off parent.size, so what remains shows
        // whether the writer counted a pad byte. With 100 bytes in the parent and a chunk of 5,
        // 100 - 13 leaves 87: odd, so one byte is skipped. An even rest, zero included, means
        // there is no pad, and so the subtraction below cannot go under zero.
        if (chunk.size % 2 == 0 || parent.size % 2 == 0)
            return true;

        parent.size -= 1;
        return skipBytes (1);
    }

    static bool littleEndianHost() noexcept
    {
        const uint16_t probe = 1;
        uint8_t first = 0;
        std::memcpy (&first, &probe, 1);
        return first == 1;
    }

    // The file stores its numbers with the low byte first; assembling them from bytes gives the
    // same result on any host and needs no alignment.
    static uint16_t u16 (const uint8_t* p) noexcept { return (uint16_t) (p[0] | (p[1] << 8)); }
    static uint32_t u32 (const uint8_t* p) noexcept
    {
        return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
    }

    // Reads the next header and leaves the stream at the chunk's body, which the caller must
    // consume or skip in full. parent is null only for the outermost chunk. False also serves as
    // the normal end of a list, when fewer than 8 bytes remain in the parent.
    bool readChunk (Chunk* parent, Chunk& chunk)
    {
        if (parent != nullptr && parent->size <= 7)
            return false;

        uint8_t header[8];

        if (! readBytes (header, 8))
            return false;

        std::memcpy (chunk.id, header, 4);
        chunk.size = u32 (header + 4);

        // A first character outside the range of letters and digits marks data that is not a chunk
        // header, such as zero padding.
        if (chunk.id[0] <= ' ' || chunk.id[0] >= 'z')
            return false;

        if (parent != nullptr)
        {
            // The sum is 64-bit so that a size close to 4 GiB cannot wrap and pass. A child may
            // never claim more than its parent still holds.
            if ((uint64_t) chunk.size + 8 > parent->size)
                return false;

            // The whole child is charged to the parent at once, before its body is read.
            parent->size -= chunk.size + 8;
        }

        if (parent != nullptr && chunk.is ("RIFF"))
            return false;

        // Containers carry a second id at the start of their body. It replaces the outer one, so
        // callers test for "sfbk" or "pdta" and never see "LIST": a LIST of 100 bytes holding
        // "pdta" comes back as id "pdta" with size 96.
        if (chunk.is ("RIFF") || chunk.is ("LIST"))
        {
            if (chunk.size < 4 || ! readBytes (chunk.id, 4))
                return false;

            if (chunk.id[0] <= ' ' || chunk.id[0] >= 'z')
                return false;

            chunk.size -= 4;
        }

        return true;
    }

    //==============================================================================
    template <typename Record, typename Parse>
    bool readTable (const Chunk& chunk, uint32_t recordSize, std::vector<Record>& table, Parse parse)
    {
        // Rounded down, so count * recordSize is never above chunk.size and cannot overflow.
        // Clearing first means that a repeated chunk replaces the earlier table.
        const auto count = chunk.size / recordSize;
        table.clear();

        if (! holds (count * recordSize))
            return false;

        table.reserve (count);
        // Must be at least as large as the biggest recordSize passed in, which is 46 for shdr.
        uint8_t buffer[64];

        for (uint32_t i = 0; i < count; ++i)
        {
            if (! readBytes (buffer, recordSize))
                return false;

            table.push_back (parse (buffer));
        }

        return true;
    }

    bool readPdta (Chunk& list)
    {
        Chunk chunk;

        while (readChunk (&list, chunk))
        {
            // A table whose size is not a whole number of records falls through to the skip at the
            // end of the chain. It then stays empty unless another chunk fills it, and readFile
            // turns the font down.
            const auto fits = [&chunk] (uint32_t size) { return chunk.size % size == 0; };
            bool ok = true;

            if (chunk.is ("phdr") && fits (38))
                ok = readTable (chunk, 38, phdr,
                                [] (const uint8_t* b)
                                {
                                    Phdr h;
                                    std::memcpy (h.name, b, 20);
                                    // The file's name field may use all 20 bytes, so the last one
                                    // is given up to guarantee a terminator.
                                    h.name[19] = 0;
                                    h.preset = u16 (b + 20);
                                    h.bank = u16 (b + 22);
                                    h.bagIndex = u16 (b + 24);
                                    return h;
                                });
            else if ((chunk.is ("pbag") || chunk.is ("ibag")) && fits (4))
                ok = readTable (chunk, 4, chunk.is ("pbag") ? pbag : ibag,
                                [] (const uint8_t* b) { return Bag { u16 (b) }; });
            else if ((chunk.is ("pgen") || chunk.is ("igen")) && fits (4))
                ok = readTable (chunk, 4, chunk.is ("pgen") ? pgen : igen,
                                [] (const uint8_t* b) {
                                    return Gen { u16 (b), b[2], b[3] };
                                });
            else if (chunk.is ("inst") && fits (22))
                ok = readTable (chunk, 22, inst, [] (const uint8_t* b) { return Inst { u16 (b + 20) }; });
            else if (chunk.is ("shdr") && fits (46))
                ok = readTable (chunk, 46, shdr,
                                [] (const uint8_t* b)
                                {
                                    // Skips the 20-byte name and, at offset 42, the sample link;
                                    // bytes 40 and 41 are the root key and a signed correction.
                                    return Shdr { u32 (b + 20), u32 (b + 24), u32 (b + 28),   u32 (b + 32),
                                                  u32 (b + 36), b[40],        (int8_t) b[41], u16 (b + 44) };
                                });
            else if ((chunk.is ("pmod") || chunk.is ("imod")) && fits (10))
            {
                (chunk.is ("pmod") ? hasPmod : hasImod) = true;
                // Modulators are not applied: their bodies are skipped, and only their presence is
                // noted for the check at the end of readFile.
                ok = skipBytes (chunk.size);
            }
            else
                ok = skipBytes (chunk.size);

            if (! ok || ! skipPad (list, chunk))
                return false;
        }

        return true;
    }

    bool readSdta (Chunk& list)
    {
        Chunk chunk;

        while (readChunk (&list, chunk))
        {
            // The first usable smpl chunk wins; a later one is skipped like an unknown chunk.
            if (chunk.is ("smpl") && ! hasSamples && chunk.size >= 2)
            {
                // An odd last byte is not a sample: a chunk of 7 bytes gives 3 samples, and the
                // leftover byte is skipped after the read.
                const uint32_t count = chunk.size / 2;

                if (! holds (chunk.size))
                    return false;

                // The words stay as the file holds them, read straight into the pool (left uninitialised until
                // then): no second copy of the data exists at any point of the load.
                samples.reset (new int16_t[count]);
                // Writing through a byte pointer allows the file's words to land directly in the
                // 16-bit pool.
                auto* bytes = reinterpret_cast<uint8_t*> (samples.get());

                if (! readBytes (bytes, count * 2) || ! skipBytes (chunk.size - count * 2))
                    return false;

                // On a big-endian host each word is swapped in place. That works because u16 has
                // read both bytes of a word before the assignment overwrites them.
                if (! littleEndianHost())
                    for (uint32_t i = 0; i < count; ++i)
                        samples[i] = (int16_t) u16 (bytes + 2 * i);

                sampleCount = count;
                hasSamples = true;
            }
            else if (! skipBytes (chunk.size))
                return false;

            if (! skipPad (list, chunk))
                return false;
        }

        return true;
    }

    bool readInfo (Chunk& list)
    {
        Chunk chunk;

        while (readChunk (&list, chunk))
        {
            if (chunk.is ("ifil") && chunk.size == 4)
            {
                uint8_t version[4];

                if (! readBytes (version, 4))
                    return false;

                // The first word of ifil is the major version. From 3 on the font is refused; the
                // flag makes readFile stop at once instead of reading the remaining chunks.
                if (u16 (version) >= 3)
                    compressed = true;
            }
            else if (! skipBytes (chunk.size))
                return false;

            if (! skipPad (list, chunk))
                return false;
        }

        return true;
    }

    bool readFile()
    {
        Chunk top;

        // readChunk has already swapped the outer RIFF id for its form type, so this one test
        // covers both.
        if (! readChunk (nullptr, top) || ! top.is ("sfbk"))
            return false;

        Chunk chunk;

        while (readChunk (&top, chunk))
        {
            bool ok;

            if (chunk.is ("pdta"))
                ok = readPdta (chunk);
            else if (chunk.is ("sdta"))
                ok = readSdta (chunk);
            else if (chunk.is ("INFO"))
                ok = readInfo (chunk);
            else
                ok = skipBytes (chunk.size);

            // Leaving the loop is not yet a failure. The checks below decide from what was
            // gathered, so trouble behind the last needed chunk does not cost the font.
            if (! ok || compressed || ! skipPad (top, chunk))
                break;
        }

        if (compressed)
            return false;

        // A single sample with this type bit set rejects the whole font, even if no preset uses
        // it.
        for (const auto& s : shdr)
            if ((s.sampleType & 0x10) != 0)
                return false;

        // Later code relies on these tables not being empty: buildPresets subtracts one from
        // phdr.size(), which would wrap at zero.
        return ! phdr.empty() && ! pbag.empty() && hasPmod && ! pgen.empty() && ! inst.empty() && ! ibag.empty()
               && hasImod && ! igen.empty() && ! shdr.empty() && hasSamples;
    }

    //==============================================================================
    static int32_t limit (int32_t v, int32_t lo, int32_t hi) noexcept { return std::max (lo, std::min (hi, v)); }

    // Stores one generator's amount in the zone, in file units. Most cases overwrite, so the last
    // generator of a kind wins; the sample address cases add instead, since each address comes in
    // a fine and a coarse part. Generators 41 and 53 are links, which buildPreset and
    // expandInstrument pick out before calling this.
    static void applyGenerator (Zone& z, const Gen& g) noexcept
    {
        auto& r = z.r;

        switch (g.oper)
        {
            case 0:
                z.offset += g.s();
                break;
            case 1:
                z.end += g.s();
                break;
            case 2:
                z.loopStart += g.s();
                break;
            case 3:
                z.loopEnd += g.s();
                break;
            case 4:
                // The coarse part counts in steps of 32768 samples: a coarse 2 with a fine 100
                // moves the start by 65636.
                z.offset += g.s() * 32768;
                break;
            case 12:
                z.end += g.s() * 32768;
                break;
            case 45:
                z.loopStart += g.s() * 32768;
                break;
            case 50:
                z.loopEnd += g.s() * 32768;
                break;
            case 5:
                r.modLfoToPitch = g.s();
                break;
            case 6:
                r.vibLfoToPitch = g.s();
                break;
            case 7:
                r.modEnvToPitch = g.s();
                break;
            case 8:
                r.initialFilterFc = g.s();
                break;
            case 9:
                r.initialFilterQ = g.s();
                break;
            case 10:
                r.modLfoToFilterFc = g.s();
                break;
            case 11:
                r.modEnvToFilterFc = g.s();
                break;
            case 13:
                r.modLfoToVolume = g.s();
                break;
            case 17:
                z.panPermille = g.s();
                break;
            case 21:
                z.delayModLfo = g.s();
                break;
            case 22:
                r.freqModLFO = g.s();
                break;
            case 23:
                z.delayVibLfo = g.s();
                break;
            case 24:
                r.freqVibLFO = g.s();
                break;
            case 25:
                // Generators 25 to 32 fill modTimes and 33 to 40 fill ampTimes, both in the order
                // listed at Zone::ampTimes. Slot 4 is the sustain level rather than a time.
                z.modTimes[0] = g.s();
                break;
            case 26:
                z.modTimes[1] = g.s();
                break;
            case 27:
                z.modTimes[2] = g.s();
                break;
            case 28:
                z.modTimes[3] = g.s();
                break;
            case 29:
                z.modTimes[4] = g.s();
                break;
            case 30:
                z.modTimes[5] = g.s();
                break;
            case 31:
                z.modTimes[6] = g.s();
                break;
            case 32:
                z.modTimes[7] = g.s();
                break;
            case 33:
                z.ampTimes[0] = g.s();
                break;
            case 34:
                z.ampTimes[1] = g.s();
                break;
            case 35:
                z.ampTimes[2] = g.s();
                break;
            case 36:
                z.ampTimes[3] = g.s();
                break;
            case 37:
                z.ampTimes[4] = g.s();
                break;
            case 38:
                z.ampTimes[5] = g.s();
                break;
            case 39:
                z.ampTimes[6] = g.s();
                break;
            case 40:
                z.ampTimes[7] = g.s();
                break;
            case 43:
                // Ranges are the one case that uses the bytes separately: low bound first, both
                // bounds inclusive.
                r.loKey = g.lo;
                r.hiKey = g.hi;
                break;
            case 44:
                r.loVel = g.lo;
                r.hiVel = g.hi;
                break;
            case 48:
                z.attenuationCb = g.s();
                break;
            case 51:
                r.transpose = g.s();
                break;
            case 52:
                r.tune = g.s();
                break;
            case 54:
                // Only the low two bits count; 0 and 2 both mean no loop.
                r.loopMode = (g.u() & 3) == 1   ? Sf2Region::continuous
                             : (g.u() & 3) == 3 ? Sf2Region::untilRelease
                                                : Sf2Region::noLoop;
                break;
            case 56:
                r.pitchKeyTrack = g.s();
                break;
            case 57:
                r.group = g.u();
                break;
            case 58:
                r.pitchKeyCenter = g.s();
                break;
            default:
                break;
        }
    }

    // Preset zones hold offsets to the instrument's values, so their envelope times and addresses
    // start at 0, where instrumentDefaults starts from absolute values.
    static Zone presetDefaults()
    {
        Zone z;
        z.r.pitchKeyCenter = 60;
        return z;
    }

    static Zone instrumentDefaults()
    {
        Zone z;
        z.r.pitchKeyTrack = 100;
        // -1 marks a root key that no generator has set; attachSample then takes the one in the
        // sample header.
        z.r.pitchKeyCenter = -1;

        // Delay, attack, hold, decay and release start at the shortest time. Slots 4, 6 and 7 are
        // left at 0: no sustain reduction and no key scaling.
        for (int i : { 0, 1, 2, 3, 5 })
            z.ampTimes[i] = z.modTimes[i] = -12000;

        z.delayModLfo = z.delayVibLfo = -12000;
        z.r.initialFilterFc = 13500;
        return z;
    }

    static float timecentsToSeconds (int32_t tc) noexcept
    {
        // 1200 timecents double the time, so 0 is 1 s, 1200 is 2 s and -1200 is 0.5 s. Values near
        // the floor of -12000 would be about 1 ms and are taken as exactly 0, so an unset stage
        // has no length.
        return tc < -11950 ? 0.0f : std::pow (2.0f, (float) tc / 1200.0f);
    }

    /** Adds the preset zone's relative values into an instrument zone and converts units. */
    static void merge (Zone& z, const Zone& p) noexcept
    {
        auto& r = z.r;
        const auto& q = p.r;
        z.offset += p.offset;
        z.end += p.end;
        z.loopStart += p.loopStart;
        z.loopEnd += p.loopEnd;
        // Each sum is formed first and limited afterwards, so a preset offset can bring an
        // instrument value that is out of range back into it. Loop mode, group and root key are
        // not combined: those of the instrument zone stand.
        r.modLfoToPitch = limit (r.modLfoToPitch + q.modLfoToPitch, -12000, 12000);
        r.vibLfoToPitch = limit (r.vibLfoToPitch + q.vibLfoToPitch, -12000, 12000);
        r.modEnvToPitch = limit (r.modEnvToPitch + q.modEnvToPitch, -12000, 12000);
        r.modLfoToFilterFc = limit (r.modLfoToFilterFc + q.modLfoToFilterFc, -12000, 12000);
        r.modEnvToFilterFc = limit (r.modEnvToFilterFc + q.modEnvToFilterFc, -12000, 12000);
        r.initialFilterFc = limit (r.initialFilterFc + q.initialFilterFc, 1500, 13500);
        r.initialFilterQ = limit (r.initialFilterQ + q.initialFilterQ, 0, 960);
        r.modLfoToVolume = limit (r.modLfoToVolume + q.modLfoToVolume, -960, 960);
        r.freqModLFO = limit (r.freqModLFO + q.freqModLFO, -16000, 4500);
        r.freqVibLFO = limit (r.freqVibLFO + q.freqVibLFO, -16000, 4500);
        r.transpose += q.transpose;
        r.tune += q.tune;
        r.pitchKeyTrack += q.pitchKeyTrack;
        // Pan is in tenths of a percent: 250 from the instrument and 100 from the preset give
        // 0.35, and the ends are -0.5 and 0.5.
        r.pan = std::max (-0.5f, std::min (0.5f, (z.panPermille + p.panPermille) * 0.001f));
        // Centibels as the font's authors heard them: a tenth of a decibel each, scaled by 0.4 as the EMU
        // hardware General MIDI fonts were voiced on (and FluidSynth) scale them; limited to 1440 cB.
        r.attenuation = std::max (0.0f, std::min (1440.0f, z.attenuationCb + p.attenuationCb)) * 0.1f * 0.4f;
        z.delayModLfo = limit (z.delayModLfo + p.delayModLfo, -12000, 5000);
        z.delayVibLfo = limit (z.delayVibLfo + p.delayVibLfo, -12000, 5000);

        const auto mergeTimes = [] (int32_t* t, const int32_t* add, bool amp)
        {
            t[0] = limit (t[0] + add[0], -12000, 5000);
            t[1] = limit (t[1] + add[1], -12000, 8000);
            t[2] = limit (t[2] + add[2], -12000, 5000);
            t[3] = limit (t[3] + add[3], -12000, 8000);
            // Sustain is a reduction from full level, so it cannot go below 0. Its unit differs
            // between the envelopes, centibels for amplitude and tenths of a percent for
            // modulation, hence the two upper limits.
            t[4] = limit (t[4] + add[4], 0, amp ? 1440 : 1000);
            t[5] = limit (t[5] + add[5], -12000, 8000);
            t[6] = limit (t[6] + add[6], -1200, 1200);
            t[7] = limit (t[7] + add[7], -1200, 1200);
        };
        mergeTimes (z.ampTimes, p.ampTimes, true);
        mergeTimes (z.modTimes, p.modTimes, false);

        const auto convert = [] (Sf2Region::Envelope& e, const int32_t* t, bool amp)
        {
            e.delay = timecentsToSeconds (t[0]);
            e.attack = timecentsToSeconds (t[1]);
            e.release = timecentsToSeconds (t[5]);
            e.keyToHold = (float) t[6];
            e.keyToDecay = (float) t[7];
            // Hold and decay are in seconds only while their key scaling is 0. Otherwise they stay
            // in timecents, because the final time depends on the key played; whoever reads them
            // must look at keyToHold or keyToDecay first.
            e.hold = t[6] == 0 ? timecentsToSeconds (t[2]) : (float) t[2];
            e.decay = t[7] == 0 ? timecentsToSeconds (t[3]) : (float) t[3];

            if (amp)
                e.sustain = t[4] >= 1000 ? 0.0f : std::pow (10.0f, -(float) t[4] / 200.0f);
            else
                e.sustain = 1.0f - (float) t[4] / 1000.0f;
        };
        // Conversion must follow the two mergeTimes calls, since the sums and limits only make
        // sense in timecents.
        convert (r.ampEnv, z.ampTimes, true);
        convert (r.modEnv, z.modTimes, false);
        r.delayModLFO = timecentsToSeconds (z.delayModLfo);
        r.delayVibLFO = timecentsToSeconds (z.delayVibLfo);
    }

    //==============================================================================
    static bool overlaps (const Sf2Region& a, const Sf2Region& b) noexcept
    {
        // Bounds are inclusive: keys 0-59 and 60-127 do not overlap, 0-60 and 60-127 do. Key and
        // velocity must both meet.
        return a.loKey <= b.hiKey && b.loKey <= a.hiKey && a.loVel <= b.hiVel && b.loVel <= a.hiVel;
    }

    /** The generator range [first, last) of bag b, or empty when its indices lie outside the tables. */
    static bool genRange (const std::vector<Bag>& bags, const std::vector<Gen>& gens, size_t b, size_t& first,
                          size_t& last) noexcept
    {
        // The last bag only closes the one before it and has no range of its own.
        if (b + 1 >= bags.size())
            return false;

        // Indices beyond the generator table are pulled back to its end; a range that runs
        // backwards is refused, and the callers then stop walking the zones.
        first = std::min<size_t> (bags[b].genIndex, gens.size());
        last = std::min<size_t> (bags[b + 1].genIndex, gens.size());
        return first <= last;
    }

    // Appends one region for each sample link of the instrument that meets the preset zone. Reads
    // inst[instIndex + 1] to find the last bag, so the caller must make sure that this record
    // exists.
    void expandInstrument (size_t instIndex, const Zone& presetZone, std::vector<Sf2Region>& out)
    {
        const size_t firstBag = inst[instIndex].bagIndex;
        const size_t lastBag = std::min<size_t> (inst[instIndex + 1].bagIndex, ibag.size());
        Zone global = instrumentDefaults();

        for (size_t b = firstBag; b < lastBag; ++b)
        {
            size_t g0 = 0, g1 = 0;

            if (! genRange (ibag, igen, b, g0, g1))
                break;

            // Every zone starts as a copy of the global one, so its own generators replace the
            // shared values.
            Zone zone = global;
            bool hadSample = false;

            for (size_t g = g0; g < g1; ++g)
            {
                if (igen[g].oper != 53)
                {
                    applyGenerator (zone, igen[g]);
                    continue;
                }

                // Set before the id is checked, so a first zone with an unusable sample link is
                // still not mistaken for a global zone.
                hadSample = true;
                const size_t sampleId = igen[g].u();

                if (sampleId >= shdr.size() || ! overlaps (zone.r, presetZone.r))
                    continue;

                // Works on a copy because merge converts values in place, while zone must stay in
                // file units for any further link.
                Zone merged = zone;
                // The region answers only where both zones do: instrument keys 48-72 under preset
                // keys 60-127 give 60-72.
                merged.r.loKey = std::max (zone.r.loKey, presetZone.r.loKey);
                merged.r.hiKey = std::min (zone.r.hiKey, presetZone.r.hiKey);
                merged.r.loVel = std::max (zone.r.loVel, presetZone.r.loVel);
                merged.r.hiVel = std::min (zone.r.hiVel, presetZone.r.hiVel);
                merge (merged, presetZone);

                // Comes after merge, because the sample's bounds are moved by the summed offsets
                // of both zones.
                if (attachSample (merged, shdr[sampleId]))
                    out.push_back (merged.r);
            }

            // Only the first zone can be global, and only when it names no sample. A later zone
            // without a link adds nothing.
            if (b == firstBag && ! hadSample)
                global = zone;
        }
    }

    /** Puts the sample's bounds into the region; false (no region) for a sample without a rate. */
    bool attachSample (Zone& z, const Shdr& s) const noexcept
    {
        const int64_t count = (int64_t) sampleCount;
        auto& r = z.r;

        if (s.sampleRate == 0)
            return false;

        // Bounds are summed in 64 bits and held within 0 .. sampleCount, so offsets from the file
        // cannot move these indices out of the pool.
        const auto clampIndex = [count] (int64_t v) { return (uint32_t) std::max<int64_t> (0, std::min (count, v)); };

        r.offset = clampIndex ((int64_t) s.start + z.offset);
        const int64_t endSum = (int64_t) z.end + s.end;
        // With a pool of 10000 samples, an end of 5000 is stored as 5001; an end of 0, below 0 or
        // at 10000 and beyond becomes 10000.
        r.end = (endSum != 0 && endSum > 0 && endSum < count) ? (uint32_t) (endSum + 1) : (uint32_t) count;
        r.loopStart = clampIndex ((int64_t) s.startLoop + z.loopStart);
        int64_t loopEnd = (int64_t) z.loopEnd + s.endLoop;

        // The header's loop end lies one past the loop's last sample, so 4000 is stored as 3999; a
        // header value of 0 is left as it is.
        if (s.endLoop > 0)
            loopEnd -= 1;

        r.loopEnd = clampIndex (loopEnd);

        if (r.pitchKeyCenter == -1)
            r.pitchKeyCenter = s.originalPitch;

        // The sample's own correction is added to the tuning that merge has already summed.
        r.tune += s.pitchCorrection;
        r.sampleRate = s.sampleRate;
        return true;
    }

    // The same walk one level up: generator 41 links to an instrument, which is expanded with the
    // preset values collected so far. p + 1 must be a valid record, as it tells where the preset's
    // bags end.
    std::vector<Sf2Region> buildPreset (size_t p)
    {
        std::vector<Sf2Region> regions;
        const size_t firstBag = phdr[p].bagIndex;
        const size_t lastBag = std::min<size_t> (phdr[p + 1].bagIndex, pbag.size());
        Zone global = presetDefaults();

        for (size_t b = firstBag; b < lastBag; ++b)
        {
            size_t g0 = 0, g1 = 0;

            if (! genRange (pbag, pgen, b, g0, g1))
                break;

            Zone zone = global;
            bool hadInstrument = false;

            for (size_t g = g0; g < g1; ++g)
            {
                if (pgen[g].oper != 41)
                {
                    applyGenerator (zone, pgen[g]);
                    continue;
                }

                hadInstrument = true;
                const size_t instIndex = pgen[g].u();

                // The last instrument record only ends the bag list of the one before it, so a
                // link to it is ignored.
                if (instIndex + 1 < inst.size())
                    expandInstrument (instIndex, zone, regions);
            }

            if (b == firstBag && ! hadInstrument)
                global = zone;
        }

        regions.shrink_to_fit();
        return regions;
    }

    bool buildPresets (Sf2Synth& synth)
    {
        // The closing phdr record is no preset; it only supplies the final bag index.
        const size_t count = phdr.size() - 1;
        std::vector<size_t> order (count);

        for (size_t i = 0; i < count; ++i)
            order[i] = i;

        // Sorts indices rather than records, since buildPreset needs each header next to its file
        // neighbour. Bank comes first, then preset: 0/5, 128/0, 0/1 becomes 0/1, 0/5, 128/0.
        // Presets that share both numbers keep their file order.
        std::stable_sort (order.begin(), order.end(),
                          [this] (size_t a, size_t b) {
                              return phdr[a].bank != phdr[b].bank ? phdr[a].bank < phdr[b].bank
                                                                  : phdr[a].preset < phdr[b].preset;
                          });

        synth.presets.resize (count);

        for (size_t i = 0; i < count; ++i)
        {
            auto& out = synth.presets[i];
            const auto& h = phdr[order[i]];
            std::memcpy (out.name, h.name, 20);
            out.name[19] = 0;
            out.preset = h.preset;
            out.bank = h.bank;
            out.regions = buildPreset (order[i]);
        }

        return true;
    }
};

//==============================================================================
std::unique_ptr<Sf2Synth> Sf2Synth::load (Sf2Stream& stream)
{
    // remaining is not checked here, but without it holds answers false, no table is read and the
    // load ends with a null pointer.
    if (stream.read == nullptr || stream.skip == nullptr)
        return {};

    try
    {
        Sf2Reader reader (stream);

        if (! reader.readFile())
            return {};

        std::unique_ptr<Sf2Synth> synth (new Sf2Synth());
        reader.buildPresets (*synth);
        // The pool changes owner instead of being copied. Regions hold plain indices into it, so
        // they stay valid after the move.
        synth->fontSamples = std::move (reader.samples);
        synth->fontSampleCount = reader.sampleCount;
        synth->outSampleRate = 44100.0f;
        synth->channels.reserve (maxChannels);
        return synth;
    }
    catch (const std::bad_alloc&)
    {
        // The reader and a half-built synth have been released by now, so a failed load leaves
        // nothing behind.
        return {};
    }
    catch (const std::length_error&)
    {
        return {};
    }
}

std::unique_ptr<Sf2Synth> Sf2Synth::loadFromMemory (const void* data, uint32_t size)
{
    if (data == nullptr)
        return {};

    // A local stream is enough: load finishes with it before returning, and samples and names are
    // copied, so the caller may free data afterwards.
    Sf2MemoryStream memory;
    memory.data = static_cast<const unsigned char*> (data);
    memory.size = size;
    auto stream = memory.stream();
    return load (stream);
}

} // namespace velmora::engine
