/*
 * Reads a SoundFont from disk, publishes it to the audio thread and turns MIDI into stereo audio
 * with it. readFontFile builds and checks a font off to the side, adoptFont configures it and
 * swaps it into activeFont, and the font it displaces waits in retiredFonts until freeRetired
 * finds that no block can hold it. Setters store atomics and raise settingsChanged, which the next
 * block takes in renderActiveFont before any MIDI is handled. Each block is rendered in spans
 * between MIDI events, so an event takes effect at its own sample, and level and limiter come
 * last. The per-channel state in channels remembers wheel, controllers and held notes, because the
 * bend modes may sound a note on another key than the one played.
 */
#include "engine/instruments/soundfont/SoundFontPlayer.h"

#include "model/platform/RegularFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
// Under the default rounding mode a tie goes to the even whole number: 0.5 gives 0, 1.5 gives 2
// and 2.5 gives 2.
int nearest (double x) noexcept { return (int) std::nearbyint (x); }
// A glissando offset can push a key outside the MIDI range. Note-on and note-off are both clamped
// here, so they still meet on the same key.
int limitKey (int key) noexcept { return juce::jlimit (0, 127, key); }

/** The reader's bytes from an open file: the small reads (chunk headers, table records) come through a buffer, and a
    read at least as large as the buffer (the sample pool) goes from the file straight into its destination. */
class FontFileSource
{
public:
    explicit FontFileSource (juce::FileInputStream& source)
        : in (source)
        , length (std::max<juce::int64> (0, source.getTotalLength()))
    {
    }

    // The stream carries a pointer to this object and hands it back to lambdas that capture
    // nothing, so the source has to outlive every use of the stream.
    Sf2Stream stream()
    {
        Sf2Stream result;
        result.user = this;
        result.read = [] (void* user, void* destination, int count)
        { return static_cast<FontFileSource*> (user)->read (static_cast<char*> (destination), count); };
        result.skip = [] (void* user, unsigned int count) { return static_cast<FontFileSource*> (user)->skip (count); };
        result.remaining = [] (void* user) { return static_cast<FontFileSource*> (user)->remaining(); };
        return result;
    }

private:
    static constexpr int bufferSize = 1 << 16;

    juce::FileInputStream& in;
    const juce::int64 length;
    juce::HeapBlock<char> buffer { (size_t) bufferSize };
    int available = 0, used = 0;

    // Returns the bytes delivered, which is less than count only when the file ends or a read
    // fails. With 4 bytes left in the buffer, a read of 10 copies those 4, refills, then copies 6.
    int read (char* destination, int count)
    {
        int total = 0;

        while (count > 0)
        {
            if (used < available)
            {
                const int n = juce::jmin (count, available - used);
                std::memcpy (destination, buffer + used, (size_t) n);
                used += n;
                destination += n;
                count -= n;
                total += n;
            }
            else if (count >= bufferSize)
            {
                // The buffer is used up at this point, so the file position is exactly the
                // reader's position and the direct read continues without a gap.
                const int n = in.read (destination, count);

                if (n <= 0)
                    break;

                destination += n;
                count -= n;
                total += n;
            }
            else
            {
                used = 0;
                // A failed read may return a negative number; it is taken as zero so that the
                // buffer counts stay valid and the loop ends.
                available = juce::jmax (0, in.read (buffer, bufferSize));

                if (available == 0)
                    break;
            }
        }

        return total;
    }

    // Returns 1 on success and 0 when the target lies past the end; landing exactly on the end is
    // allowed.
    int skip (unsigned int count)
    {
        if ((juce::int64) count <= (juce::int64) (available - used))
        {
            used += (int) count;
            return 1;
        }

        // The file position runs ahead of the reader by the unread part of the buffer. With
        // position 65536 and 100 bytes used, 65436 are unread, so skipping 100000 leads to 100100.
        const auto target = in.getPosition() + (juce::int64) count - (available - used);

        if (target > length || ! in.setPosition (target))
            return 0;

        // The buffered bytes belong to the old position and must not be served after the jump.
        available = used = 0;
        return 1;
    }

    uint32_t remaining() const
    {
        // Bytes still in the buffer count as remaining although the file has already passed them.
        // The result is clamped to what 32 bits can hold.
        const auto left = length - (in.getPosition() - (available - used));
        return (uint32_t) std::clamp<juce::int64> (left, 0, 0xffffffff);
    }
};
} // namespace

SoundFontPlayer::SoundFontPlayer() { retiredFonts.reserve (8); }

// Deletes the fonts without the checks freeRetired makes, so no block may be rendering by now.
SoundFontPlayer::~SoundFontPlayer()
{
    for (auto& retired : retiredFonts)
        delete retired.first;

    delete activeFont.exchange (nullptr);
}

//==============================================================================
void SoundFontPlayer::prepareToPlay (double newSampleRate, int newBlockSize)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    blockSize = juce::jmax (64, newBlockSize);
    // Holds one block in two halves, left then right, which is the layout renderSpan copies from.
    scratch.assign ((size_t) blockSize * 2, 0.0f);

    if (auto* font = activeFont.load())
        configureFont (*font);
}

// Range in semitones. With AUTO off the user's range applies to every channel; with it on, the
// first channel follows the single-channel range if the output is single-channel, and the rest
// follow the per-note range.
double SoundFontPlayer::effectiveBendRange (int ch) const noexcept
{
    if (! bendAuto.load())
        return bendRange.load();

    return ch == 0 && singleChannel.load() ? monoBendRange.load() : mpeBendRange.load();
}

// The bend in semitones around the wheel's centre of 8192. A wheel of 12288 at a range of 2 gives
// +1; the lowest position reaches the full range and the highest, 16383, stops just short of it.
double SoundFontPlayer::channelBend (int ch) const noexcept
{
    return (channels[(size_t) ch].wheel - 8192) / 8192.0 * effectiveBendRange (ch);
}

// Writes what a font needs before it sounds: rate, gain, preset and bend range. Bend steps and
// channel volumes are left to applySettings, which the next block runs when settingsChanged is up.
void SoundFontPlayer::configureFont (Sf2Synth& font) noexcept
{
    const int rate = (int) sampleRate;
    font.outSampleRate = rate > 0 ? (float) rate : 44100.0f;
    font.globalGainDb = (float) fontGainDb;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* c = font.channel (ch);

        if (c == nullptr)
            continue;

        c->presetIndex = (uint16_t) juce::jmax (0, presetIndex.load());
        const auto range = (float) effectiveBendRange (ch);

        if (range != c->pitchRange)
        {
            c->pitchRange = range;

            // A centred wheel sounds the same at any range, so the pitch needs working out again
            // only when the wheel is off centre.
            if (c->pitchWheel != 8192)
                font.applyChannelPitch (ch);
        }
    }
}

//==============================================================================
bool SoundFontPlayer::loadFile (const juce::File& file, juce::String& error)
{
    auto font = readFontFile (file, error);
    return font != nullptr && adoptFont (file, std::move (font));
}

std::unique_ptr<Sf2Synth> SoundFontPlayer::readFontFile (const juce::File& file, juce::String& error)
{
    // Only a regular file is opened: a FIFO would block the open, a device may never end.
    if (file == juce::File() || ! platform::isRegularFile (file))
    {
        // A missing path and a directory both report "file not found"; the other text is for
        // things that exist but are neither a regular file nor a directory, such as a FIFO.
        error = file != juce::File() && file.exists() && ! file.isDirectory() ? "not a regular file" : "file not found";
        return nullptr;
    }

    const auto size = file.getSize();

    if (size <= 0 || size > maxFileBytes)
    {
        error = "file is empty or over 1 GB";
        return nullptr;
    }

    std::unique_ptr<Sf2Synth> font;

    {
        // Read from the file as the reader walks it: the sample pool is the one large block the font holds.
        juce::FileInputStream in (file);

        if (! in.openedOk())
        {
            error = "cannot read file";
            return nullptr;
        }

        FontFileSource source (in);
        auto stream = source.stream();
        font = Sf2Synth::load (stream);

        // A null font can mean a bad format or a failed read. The stream's status tells them
        // apart, so it is asked while the stream is still open.
        if (font == nullptr && in.getStatus().failed())
        {
            error = "cannot read file";
            return nullptr;
        }
    }

    if (font == nullptr)
    {
        error = "not a SoundFont 2 file (.sf2; compressed .sf3 is not supported)";
        return nullptr;
    }

    if (font->presetCount() == 0)
    {
        error = "the font has no presets";
        return nullptr;
    }

    if (! font->setMaxVoices (voiceLimit))
    {
        error = "out of memory";
        return nullptr;
    }

    // Done here, while the calling thread alone holds the font, so that the audio thread never
    // waits for it.
    font->buildEnergyMap();
    error.clear();
    return font;
}

bool SoundFontPlayer::adoptFont (const juce::File& file, std::unique_ptr<Sf2Synth> font)
{
    if (font == nullptr)
        return false;

    presetCount = font->presetCount();

    // The chosen index survives a font change as long as the new font has that many presets;
    // otherwise the first preset is taken.
    if (presetIndex.load() < 0 || presetIndex.load() >= presetCount)
        presetIndex.store (0);

    // The font must be complete before the exchange below, since a block may pick it up straight
    // afterwards.
    configureFont (*font);
    rememberedPath.clear();
    loadedPath = file.getFullPathName();
    fontName = file.getFileNameWithoutExtension();

    // Ownership passes from the unique_ptr to activeFont, and the previous font's to the retired
    // list.
    retireFont (activeFont.exchange (font.release()));
    loaded.store (true);
    settingsChanged.store (true);
    markChanged();
    return true;
}

// The chosen preset index is kept, so a font loaded later starts on it if it is in range.
void SoundFontPlayer::unload()
{
    retireFont (activeFont.exchange (nullptr));
    loaded.store (false);
    loadedPath.clear();
    fontName.clear();
    presetCount = 0;
    markChanged();
}

void SoundFontPlayer::freeRetired()
{
    // While an offline render runs nothing is freed; the fonts stay in the list for a later call.
    if (offlineRenders.load() > 0)
        return;

    // A block reads the active font after it counts itself in: with none in flight now, every later block reads a
    // font that is still active, so none of the retired ones can be read any more.
    const bool noBlockRendering = rendersInFlight.load() == 0;
    const auto now = blockCounter.load();

    for (auto it = retiredFonts.begin(); it != retiredFonts.end();)
    {
        // A font retired at count 10 can be freed from count 12 on: a block that read it had
        // counted itself by 10, and the start of a later block means that one has ended.
        if (noBlockRendering || it->second + 2 <= now)
        {
            delete it->first;
            it = retiredFonts.erase (it);
        }
        else
        {
            ++it;
        }
    }
}

void SoundFontPlayer::retireFont (Sf2Synth* font)
{
    // Raised before freeRetired can delete anything, because a new font can only take the old
    // address after that. It is raised for a null font too, as on the first load.
    fontSwapped.store (true);

    if (font != nullptr)
        retiredFonts.emplace_back (font, blockCounter.load());

    freeRetired();
}

void SoundFontPlayer::pruneRetiredFonts() { freeRetired(); }

juce::String SoundFontPlayer::getPresetName (int index) const
{
    if (const auto* font = activeFont.load(); font != nullptr && index >= 0 && index < font->presetCount())
        return juce::String (font->presets[(size_t) index].name);

    return {};
}

// If several presets share a bank and program, the first one wins.
int SoundFontPlayer::findPreset (int bank, int program) const noexcept
{
    if (const auto* font = activeFont.load())
        for (int i = 0; i < font->presetCount(); ++i)
            if (font->presets[(size_t) i].bank == bank && font->presets[(size_t) i].preset == program)
                return i;

    return -1;
}

int SoundFontPlayer::countSoundingVoices() const noexcept
{
    const auto* font = activeFont.load();
    return font != nullptr ? font->activeVoiceCount() : 0;
}

size_t SoundFontPlayer::getFontMemoryBytes() const noexcept
{
    const auto* font = activeFont.load();
    return font != nullptr ? font->memoryFootprint() : 0;
}

//==============================================================================
void SoundFontPlayer::selectPreset (int index) noexcept
{
    index = juce::jmax (0, index);

    // Without a font there is no upper bound yet, so an index chosen before loading is kept and
    // adoptFont checks it.
    if (presetCount > 0)
        index = juce::jmin (index, presetCount - 1);

    presetIndex.store (index);
    settingsChanged.store (true);
}

void SoundFontPlayer::setLevelDb (double db) noexcept
{
    // The finite test comes first because a NaN would pass through jlimit unchanged and spoil the
    // gain.
    levelDb.store (std::isfinite (db) ? juce::jlimit (-36.0, 12.0, db) : 0.0);
    // Decibels to a linear factor, worked out here once per change: 0 dB gives 1, -6 dB about 0.5
    // and +12 dB about 3.98.
    levelGain.store ((float) std::pow (10.0, levelDb.load() / 20.0));
}

void SoundFontPlayer::setPressureAmount (double amount) noexcept
{
    pressureAmount.store (std::isfinite (amount) ? juce::jlimit (0.0, 1.0, amount) : 0.0);
    settingsChanged.store (true);
}

void SoundFontPlayer::setBendAuto (bool on) noexcept
{
    bendAuto.store (on);
    settingsChanged.store (true);
}

void SoundFontPlayer::setBendRange (double semitones) noexcept
{
    bendRange.store (std::isfinite (semitones) ? juce::jlimit (1.0, 96.0, semitones) : 2.0);
    settingsChanged.store (true);
}

void SoundFontPlayer::setPitchMode (PitchMode mode) noexcept
{
    pitchMode.store (mode);
    settingsChanged.store (true);
}

void SoundFontPlayer::setCrossfadeMs (double ms) noexcept
{
    crossfadeMs.store (std::isfinite (ms) ? juce::jlimit (50.0, 300.0, ms) : 50.0);
    settingsChanged.store (true);
}

void SoundFontPlayer::setBendsMode (BendsMode mode) noexcept
{
    bendsMode.store (mode);
    settingsChanged.store (true);
}

void SoundFontPlayer::setMpeBendRange (double semitones) noexcept
{
    const auto range = juce::jlimit (1.0, 96.0, semitones);

    if (mpeBendRange.exchange (range) != range)
        settingsChanged.store (true);
}

void SoundFontPlayer::setMonoBendRange (double semitones, bool single) noexcept
{
    const auto range = juce::jlimit (1.0, 96.0, semitones);
    // The range is exchanged in a statement of its own. Inside the condition below, || could skip
    // the second exchange and lose the new value.
    const bool rangeChanged = monoBendRange.exchange (range) != range;

    if (singleChannel.exchange (single) != single || rangeChanged)
        settingsChanged.store (true);
}

//==============================================================================
void SoundFontPlayer::emptyHeldNotes() noexcept
{
    for (auto& c : channels)
    {
        for (auto& slot : c.held)
            slot = {};

        c.bendStep = 0;
        c.glissandoOffset = 0;
    }
}

// Brings every channel in line with the current settings, at the start of a block and before its
// MIDI. newFont forces the preset to be written even if its index is the same, since the font has
// not seen it yet.
void SoundFontPlayer::applySettings (Sf2Synth& font, bool newFont) noexcept
{
    // Milliseconds become seconds here, so 50 ms is passed as 0.05.
    font.setCrossfade (pitchMode.load() == PitchMode::crossfade, juce::jmax (crossfadeMs.load() * 0.001, 0.005));
    const auto oldBends = appliedBendsMode;
    appliedBendsMode = bendsMode.load();
    const int preset = presetIndex.load();
    const bool presetOrFontChanged = preset != lastAppliedPreset || newFont;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* c = font.channel (ch);

        if (c == nullptr)
            continue;

        if (presetOrFontChanged)
            c->presetIndex = (uint16_t) juce::jmax (0, preset);

        const auto range = (float) effectiveBendRange (ch);

        if (range != c->pitchRange)
        {
            c->pitchRange = range;

            if (c->pitchWheel != 8192)
                font.applyChannelPitch (ch);
        }

        // A step left from the old mode may be far from the bend, so a mode change starts from the
        // nearest semitone. The glissando offset is left alone, because held notes still sound on
        // the keys it gave them.
        if (oldBends != appliedBendsMode)
            channels[(size_t) ch].bendStep = nearest (channelBend (ch));

        applyChannelBend (font, ch);
        applyChannelVolume (font, ch);
    }

    lastAppliedPreset = preset;
    lastAppliedFont = &font;
}

// Splits a bend into a key shift (glissandoOffset) and a wheel position for the rest. Smooth
// follows the bend exactly, fretted moves the wheel in whole semitones, and glissando strikes held
// notes again on new keys.
void SoundFontPlayer::applyChannelBend (Sf2Synth& font, int ch) noexcept
{
    auto& state = channels[(size_t) ch];
    const double b = channelBend (ch);
    const auto mode = appliedBendsMode;
    double used = b;

    if (mode != BendsMode::smooth)
    {
        // The margin of 0.65 keeps a bend near a half step from flickering. From step 0 a bend of
        // 0.6 changes nothing and 0.7 gives step 1; from there it must fall below 0.35 to return
        // to 0.
        if (std::abs (b - state.bendStep) > 0.65)
            state.bendStep = nearest (b);

        if (mode == BendsMode::glissando && state.glissandoOffset != state.bendStep)
        {
            for (const auto& slot : state.held)
            {
                if (slot.note < 0)
                    continue;

                // The key sounding now is the played note plus the old offset, so this must run
                // before the offset is updated. With note 60 going from offset 0 to 1, key 60 is
                // released and 61 struck.
                font.channelNoteOff (ch, limitKey (slot.note + state.glissandoOffset));

                if (slot.velocity > 0.0f)
                    font.channelNoteOn (ch, limitKey (slot.note + state.bendStep), slot.velocity);
                else
                    font.channelNoteOff (ch, limitKey (slot.note + state.bendStep));
            }

            state.glissandoOffset = state.bendStep;
        }

        used = state.bendStep;
    }

    auto* c = font.channel (ch);

    if (c == nullptr)
        return;

    const double range = juce::jmax (1.0, effectiveBendRange (ch));
    // Only what the key shift has not covered goes to the wheel. A bend of 2.3 with offset 2
    // leaves 0.3, which also keeps the pitch right for notes still held after leaving glissando. A
    // full upward bend would give 16384 and is limited to 16383.
    const int wheel = juce::jlimit (0, 16383, nearest ((used - state.glissandoOffset) / range * 8192.0) + 8192);

    if (wheel != c->pitchWheel)
    {
        c->pitchWheel = (uint16_t) wheel;
        font.applyChannelPitch (ch);
    }
}

// Pressure lowers the volume only by the chosen amount: pressure 0.5 at amount 0.4 gives 1 - 0.5 *
// 0.4 = 0.8, and amount 0 ignores it. Volume and expression are squared, so a controller at half
// way gives about a quarter of the gain.
void SoundFontPlayer::applyChannelVolume (Sf2Synth& font, int ch) noexcept
{
    const auto& s = channels[(size_t) ch];
    const auto amount = (float) pressureAmount.load();
    font.setChannelVolume (ch,
                           (1.0f - (1.0f - s.pressure) * amount) * s.volume * s.volume * s.expression * s.expression);
}

void SoundFontPlayer::handleMidi (Sf2Synth& font, const juce::uint8* data, int size) noexcept
{
    // Takes channel messages that start with a status byte; system messages and stray data bytes
    // are dropped.
    if (size < 1 || data[0] < 0x80 || data[0] >= 0xF0)
        return;

    const int ch = data[0] & 0x0F;
    const int status = data[0] & 0xF0;
    const int d1 = size > 1 ? data[1] & 0x7F : 0;
    const int d2 = size > 2 ? data[2] & 0x7F : 0;
    auto& state = channels[(size_t) ch];

    // Releases the key the note really sounds on, offset included, and clears its slot so that a
    // later glissando step does not strike it again.
    const auto noteOff = [&] (int note)
    {
        font.channelNoteOff (ch, limitKey (state.glissandoOffset + note));

        for (auto& slot : state.held)
            if (slot.note == note)
                slot = {};
    };

    switch (status)
    {
        case 0x90:
            if (d2 > 0)
            {
                const float v = (float) d2 / 127.0f;
                bool holdsNotes = false;

                for (const auto& slot : state.held)
                    holdsNotes = holdsNotes || slot.note >= 0;

                // With no note held the step can follow the bend afresh, without the 0.65 margin:
                // a bend of 0.6 starts at step 1. While notes are held the offset must stay, or
                // their note-offs would miss the sounding keys.
                if (! holdsNotes)
                {
                    state.bendStep = nearest (channelBend (ch));
                    state.glissandoOffset = appliedBendsMode == BendsMode::glissando ? state.bendStep : 0;
                    applyChannelBend (font, ch);
                }

                HeldNote* target = nullptr;

                // A slot already holding this note wins over an empty one, even if the empty one
                // comes first, so a repeated note never fills two slots.
                for (auto& slot : state.held)
                    if (slot.note == d1 || (target == nullptr && slot.note < 0))
                        target = &slot;

                if (target == nullptr)
                {
                    // Every slot is taken: the ninth note takes the first. Under Glissando a bend re-strikes only
                    // the notes in the slots, and the key it displaced would then end on the wrong key and sound
                    // on for good, so its note is released now.
                    target = &state.held[0];

                    if (appliedBendsMode == BendsMode::glissando)
                        font.channelNoteOff (ch, limitKey (state.glissandoOffset + target->note));
                }

                *target = { d1, v };
                font.channelNoteOn (ch, limitKey (state.glissandoOffset + d1), v);
                break;
            }

            // A note-on with velocity 0 is a note-off in MIDI.
            noteOff (d1);
            break;

        case 0x80:
            noteOff (d1);
            break;

        case 0xE0:
            // The second data byte holds the upper seven bits: 64 and 0 give 64 * 128 = 8192, the
            // centre.
            state.wheel = d2 * 128 + d1;
            applyChannelBend (font, ch);
            break;

        case 0xD0:
            state.pressure = (float) d1 / 127.0f;
            applyChannelVolume (font, ch);
            break;

        case 0xB0:
            switch (d1)
            {
                case 7:
                    state.volume = (float) d2 / 127.0f;
                    applyChannelVolume (font, ch);
                    break;
                case 11:
                    state.expression = (float) d2 / 127.0f;
                    applyChannelVolume (font, ch);
                    break;
                case 10:
                    if (auto* c = font.channel (ch))
                    {
                        // Controller 10 sets the upper seven bits of the 14-bit pan and keeps the
                        // lower ones. A value of 64 over zero low bits gives 8192 / 16383, about
                        // the middle.
                        c->midiPan = (uint16_t) (d2 * 128 + (c->midiPan & 0x7F));
                        font.setChannelPan (ch, (float) c->midiPan / 16383.0f);
                    }
                    break;
                case 64:
                    font.setChannelSustain (ch, d2 >= 64);
                    break;
                case 120:
                case 123:
                    if (d1 == 120)
                        font.allSoundOff (ch);
                    else
                        font.allNotesOff (ch);

                    // The slots are cleared along with the voices; otherwise the next glissando
                    // step would strike the silenced notes again.
                    for (auto& slot : state.held)
                        slot = {};
                    break;
                default:
                    break;
            }
            break;

        default:
            break;
    }
}

//==============================================================================
void SoundFontPlayer::renderSpan (Sf2Synth& font, juce::AudioBuffer<float>& buffer, int from, int to) noexcept
{
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    while (from < to)
    {
        const int n = juce::jmin (blockSize, to - from, (int) scratch.size() / 2);

        // An empty scratch buffer would make no progress and loop for ever.
        if (n <= 0)
            return;

        font.render (scratch.data(), n);
        std::copy (scratch.data(), scratch.data() + n, left + from);
        std::copy (scratch.data() + n, scratch.data() + 2 * n, right + from);
        from += n;
    }
}

void SoundFontPlayer::renderBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept
{
    // Counting around the whole call means that each early return in renderActiveFont is counted
    // out again too.
    rendersInFlight.fetch_add (1);
    renderActiveFont (buffer, midi);
    rendersInFlight.fetch_sub (1);
}

void SoundFontPlayer::renderActiveFont (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept
{
    // Cleared first, so that every early return below leaves silence.
    buffer.clear();
    blockCounter.fetch_add (1);
    const bool swapped = fontSwapped.exchange (false);
    // Loaded once and kept for the whole block, so a swap half way through does not change fonts
    // in mid-block.
    auto* font = activeFont.load();
    const int n = buffer.getNumSamples();

    if (font == nullptr || buffer.getNumChannels() < 2 || n <= 0 || blockSize < 1 || scratch.empty())
        return;

    // This comes after the early return, so a reset requested while no font is loaded stays
    // pending.
    if (resetRequested.exchange (false))
    {
        // Every held voice of the font goes into its release; the bookkeeping of held notes starts afresh.
        for (auto& v : font->voices)
            if (v.isSounding() && v.isHeld())
                font->releaseVoice (v);

        emptyHeldNotes();
    }

    const bool newFont = swapped || font != lastAppliedFont;

    if (newFont)
        emptyHeldNotes();

    // The exchange stands first so that the flag is taken even when the font is new; the other way
    // round, the next block would apply the settings a second time.
    if (settingsChanged.exchange (false) || newFont)
        applySettings (*font, newFont);

    int position = 0;

    for (const auto metadata : midi)
    {
        // Positions are held between the last event and the block's end, so an event that is late
        // or out of order is played at the nearest allowed sample and time never runs backwards.
        const int at = juce::jlimit (position, n, metadata.samplePosition);
        renderSpan (*font, buffer, position, at);
        position = at;
        handleMidi (*font, metadata.data, metadata.numBytes);
    }

    renderSpan (*font, buffer, position, n);

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    const float target = levelGain.load();

    // Leaves samples up to 0.8 untouched and bends larger ones towards 1.0. The curve meets the
    // straight part with the same slope (0.2 * 5 = 1), so there is no kink; an input of 1.0 comes
    // out at about 0.952.
    const auto limitSample = [] (float y) noexcept
    {
        const float a = std::abs (y);
        return a > 0.8f ? std::copysign (0.8f + 0.2f * std::tanh ((a - 0.8f) * 5.0f), y) : y;
    };

    for (int i = 0; i < n; ++i)
    {
        // Closes 0.5 % of the gap per sample, a time constant of about 200 samples, so that a
        // level change does not click.
        smoothedGain += (target - smoothedGain) * 0.005f;
        left[i] = limitSample (smoothedGain * left[i]);
        right[i] = limitSample (smoothedGain * right[i]);
    }
}

// Silences the font at once and returns the controllers to full. It uses the voices and scratch
// buffer that renderBlock uses, so the two must not overlap; requestReset leaves a gentler release
// to the next block.
void SoundFontPlayer::resetVoices() noexcept
{
    auto* font = activeFont.load();

    if (font != nullptr)
    {
        for (auto& v : font->voices)
            if (v.isSounding() && (v.isHeld() || v.ampEnv.parameters.release != 0))
                font->releaseVoiceQuick (v);

        font->dropChannels();

        if (blockSize > 0 && ! scratch.empty())
        {
            const int piece = juce::jmin (blockSize, 256, (int) scratch.size() / 2);

            // Renders the quick releases to their end and throws the sound away. The bound keeps
            // the loop finite: at most 400 * 256 = 102400 frames, about 2.3 seconds at 44.1 kHz.
            for (int i = 0; i < 400 && font->activeVoiceCount() > 0; ++i)
                font->render (scratch.data(), piece);
        }

        configureFont (*font);
    }

    for (auto& c : channels)
        c.volume = c.expression = c.pressure = 1.0f;

    emptyHeldNotes();
    // Makes the next block run applySettings, which gives the font the restored volumes and the
    // bend of the wheel position, which is kept.
    settingsChanged.store (true);
}

} // namespace velmora::engine
