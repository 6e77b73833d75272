/*
 * Writes a SoundFont 2 file into a byte vector from a small model: a Font holds presets,
 * instruments and samples, and zones carry generator records. build() serializes the model in one
 * pass, filling a byte table for each record type and then wrapping the tables into chunks, lists
 * and the RIFF header. Zones refer to instruments and samples by index through generators, so the
 * order of the vectors matters. The remaining Font fields alter the file's layout for tests of
 * unusual input. sineFont() gives a ready model that a test can change before building.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

/** Builds small SoundFont 2 files in memory for the reader, synth and player tests. */
namespace sf2test
{
struct Gen
{
    uint16_t oper;
    uint16_t amount;
};

// Keeps a negative amount as its two's complement bits: -1200 is stored as 0xFB50.
inline Gen gen (uint16_t oper, int amount) { return { oper, (uint16_t) (int16_t) amount }; }
// Packs the low bound into the low byte and the high bound into the high byte, so 0 to 127 becomes
// 0x7F00. Both bounds must fit in a byte.
inline Gen range (uint16_t oper, int lo, int hi) { return { oper, (uint16_t) (lo | (hi << 8)) }; }

struct Sample
{
    std::vector<int16_t> data;
    uint32_t rate = 44100;
    uint8_t pitch = 60;
    int8_t correction = 0;
    uint32_t loopStart = 0, loopEnd = 0; // relative to the sample's start
    uint16_t type = 1;
};

struct Zone
{
    std::vector<Gen> gens;
};

struct Preset
{
    std::string name;
    uint16_t preset = 0, bank = 0;
    std::vector<Zone> zones;
};

struct Instrument
{
    std::vector<Zone> zones;
};

/** A sine of the given frequency, amplitude 0.5, as 16-bit words. */
inline std::vector<int16_t> sine (double frequency, uint32_t rate, int length)
{
    std::vector<int16_t> data ((size_t) length);

    // The peak is 16383, half of full scale. At 440 Hz and a rate of 44000 a period is 100
    // samples, so the peak falls on i = 25.
    for (int i = 0; i < length; ++i)
        data[(size_t) i] = (int16_t) std::lround (16383.0 * std::sin (2.0 * M_PI * frequency * i / rate));

    return data;
}

struct Font
{
    std::vector<Preset> presets;
    std::vector<Instrument> instruments;
    std::vector<Sample> samples;
    int ifilMajor = 2;
    bool withModulators = true;
    // Zero bytes added behind the closing sample header, so that the shdr size stops being a
    // multiple of the 46-byte record.
    int shdrExtraBytes = 0;
    bool oddSampleByte = false;
    // When filled, goes out as another smpl chunk in the same sdta list. No sample header counts
    // its words.
    std::vector<int16_t> secondSmpl;

    // Writes the model's values without checking them, so indices and loop points reach the file
    // as given. The index tables rely on order: a preset or instrument stores the current bag
    // count before its zones are added, and a bag stores the current generator count before its
    // generators are.
    std::vector<uint8_t> build() const
    {
        std::vector<uint8_t> smpl, phdr, pbag, pgen, inst, ibag, igen, shdr;
        const auto put16 = [] (std::vector<uint8_t>& v, uint32_t x)
        {
            v.push_back ((uint8_t) x);
            v.push_back ((uint8_t) (x >> 8));
        };
        const auto put32 = [&put16] (std::vector<uint8_t>& v, uint32_t x)
        {
            put16 (v, x & 0xffff);
            put16 (v, x >> 16);
        };
        const auto putName = [] (std::vector<uint8_t>& v, const std::string& name)
        {
            // Shorter names are padded with zeros. A name of 20 bytes or more fills the field and
            // leaves no terminator.
            char buffer[20] = {};
            std::memcpy (buffer, name.data(), std::min<size_t> (20, name.size()));
            v.insert (v.end(), buffer, buffer + 20);
        };

        // Counts sample words, not bytes, from the start of the smpl chunk, as the header fields
        // do.
        uint32_t position = 0;

        for (const auto& s : samples)
        {
            for (auto w : s.data)
                put16 (smpl, (uint16_t) w);

            // The format wants at least 46 zero words behind each sample, which lets an
            // interpolating reader look past the end. The position below must count them too:
            // after a first sample of 4400 words the next starts at 4446.
            for (int i = 0; i < 46; ++i)
                put16 (smpl, 0);

            putName (shdr, "sample");
            put32 (shdr, position);
            put32 (shdr, position + (uint32_t) s.data.size());
            put32 (shdr, position + s.loopStart);
            put32 (shdr, position + s.loopEnd);
            put32 (shdr, s.rate);
            shdr.push_back (s.pitch);
            shdr.push_back ((uint8_t) s.correction);
            put16 (shdr, 0);
            put16 (shdr, s.type);
            position += (uint32_t) s.data.size() + 46;
        }

        // The words before this make an even byte count, so one more byte makes the chunk size odd
        // and leaves half a sample at the end.
        if (oddSampleByte)
            smpl.push_back (0x7f);

        putName (shdr, "EOS");
        // The name's 20 bytes and these 26 make one full 46-byte header, the closing record of the
        // table.
        shdr.resize (shdr.size() + 26 + (size_t) shdrExtraBytes, 0);

        for (const auto& p : presets)
        {
            putName (phdr, p.name);
            put16 (phdr, p.preset);
            put16 (phdr, p.bank);
            // A bag record is 4 bytes, so the size divided by 4 is the index of this preset's
            // first zone. With two earlier zones pbag holds 8 bytes and the index is 2.
            put16 (phdr, (uint32_t) (pbag.size() / 4));
            put32 (phdr, 0);
            put32 (phdr, 0);
            put32 (phdr, 0);

            for (const auto& z : p.zones)
            {
                put16 (pbag, (uint32_t) (pgen.size() / 4));
                put16 (pbag, 0);

                for (const auto& g : z.gens)
                {
                    put16 (pgen, g.oper);
                    put16 (pgen, g.amount);
                }
            }
        }

        // A preset's zones end where the next record's begin, so the last real preset needs this
        // closing record. The closing bag and the zeroed generator bound the last zone in the same
        // way.
        putName (phdr, "EOP");
        put16 (phdr, 0);
        put16 (phdr, 0);
        put16 (phdr, (uint32_t) (pbag.size() / 4));
        phdr.resize (phdr.size() + 12, 0);
        put16 (pbag, (uint32_t) (pgen.size() / 4));
        put16 (pbag, 0);
        pgen.resize (pgen.size() + 4, 0);

        for (const auto& i : instruments)
        {
            putName (inst, "inst");
            put16 (inst, (uint32_t) (ibag.size() / 4));

            for (const auto& z : i.zones)
            {
                put16 (ibag, (uint32_t) (igen.size() / 4));
                put16 (ibag, 0);

                for (const auto& g : z.gens)
                {
                    put16 (igen, g.oper);
                    put16 (igen, g.amount);
                }
            }
        }

        putName (inst, "EOI");
        put16 (inst, (uint32_t) (ibag.size() / 4));
        put16 (ibag, (uint32_t) (igen.size() / 4));
        put16 (ibag, 0);
        igen.resize (igen.size() + 4, 0);

        const auto chunk = [&put32] (std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body)
        {
            out.insert (out.end(), id, id + 4);
            put32 (out, (uint32_t) body.size());
            out.insert (out.end(), body.begin(), body.end());

            // RIFF chunks start on even offsets. The pad byte is left out of the size written
            // above, so a 5-byte body says 5 but takes 6.
            if (body.size() % 2 != 0)
                out.push_back (0);
        };
        const auto list = [&put32] (std::vector<uint8_t>& out, const char* form, const std::vector<uint8_t>& body)
        {
            out.insert (out.end(), { 'L', 'I', 'S', 'T' });
            // The size includes the four-letter form type. No padding is needed here because
            // chunk() has already made the body even.
            put32 (out, (uint32_t) body.size() + 4);
            out.insert (out.end(), form, form + 4);
            out.insert (out.end(), body.begin(), body.end());
        };

        // The 10 zero bytes in mods are a single closing modulator record, shared by pmod and
        // imod. It fits the modulator index 0 that the bags carry.
        std::vector<uint8_t> info, ifil, sdta, pdta, mods (10, 0), body;
        put16 (ifil, (uint32_t) ifilMajor);
        put16 (ifil, 1);
        chunk (info, "ifil", ifil);
        chunk (sdta, "smpl", smpl);

        if (! secondSmpl.empty())
        {
            std::vector<uint8_t> second;

            for (auto w : secondSmpl)
                put16 (second, (uint16_t) w);

            chunk (sdta, "smpl", second);
        }

        chunk (pdta, "phdr", phdr);
        chunk (pdta, "pbag", pbag);

        if (withModulators)
            chunk (pdta, "pmod", mods);

        chunk (pdta, "pgen", pgen);
        chunk (pdta, "inst", inst);
        chunk (pdta, "ibag", ibag);

        if (withModulators)
            chunk (pdta, "imod", mods);

        chunk (pdta, "igen", igen);
        chunk (pdta, "shdr", shdr);

        list (body, "INFO", info);
        list (body, "sdta", sdta);
        list (body, "pdta", pdta);

        std::vector<uint8_t> file { 'R', 'I', 'F', 'F' };
        // Counts what follows this field, the sfbk tag and the lists, so it is the file size less
        // 8.
        put32 (file, (uint32_t) body.size() + 4);
        file.insert (file.end(), { 's', 'f', 'b', 'k' });
        file.insert (file.end(), body.begin(), body.end());
        return file;
    }
};

/** One looping sine sample (440 Hz at 44 kHz, 100 samples a period, recorded at key 69), one instrument over all keys, and presetCount
    presets (numbers 0..n-1) that all play it. */
inline Font sineFont (int presetCount = 1)
{
    Font font;
    Sample s;
    s.data = sine (440.0, 44000, 4400);
    s.rate = 44000;
    s.pitch = 69;
    s.loopStart = 100;
    // Start and end lie a whole number of periods apart, so sample 4100 would equal sample 100 and
    // the loop has no step at its seam.
    s.loopEnd = 100 + 4000; // 40 whole periods
    font.samples.push_back (s);
    // The sample generator (53) comes last, as the format demands of an instrument zone. The
    // release of -1200 timecents is 2^(-1200/1200) = 0.5 s.
    font.instruments.push_back ({ { Zone { { gen (54, 1), gen (38, -1200), gen (53, 0) } } } });

    for (int p = 0; p < presetCount; ++p)
        font.presets.push_back ({ "Sine " + std::to_string (p), (uint16_t) p, 0, { Zone { { gen (41, 0) } } } });

    return font;
}
} // namespace sf2test
