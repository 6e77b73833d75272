#pragma once

#include "engine/instruments/MultiOutputBuffer.h"
#include "engine/instruments/sampler/KitPad.h"
#include "engine/instruments/sampler/SampleVoice.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

class KitPlayer;

/** Decodes sounds for one kit read or one locate pass, so a sound several pads use is decoded once.

    A cache made by prepare() holds, ahead of a read and on any thread, every sound a kit document names: the read
    it is given then looks for no file and opens none (a state's kit is read that way, its sounds decoded on a
    loader thread).
*/
class KitSampleCache
{
public:
    explicit KitSampleCache (const KitPlayer& kitToLoadFor)
        : kit (&kitToLoadFor)
    {
    }

    /** Any thread: finds and decodes the sounds of a kit document's pads and slicer as readKitDocument would with
        this baseFolder, band-limited when the document's clean switch is on. Touches no kit; reading, when given,
        hears each file before it is decoded; finding, when given, hears true while a sound's file is looked for
        (its mount may never answer) and false once that is done.
    */
    static KitSampleCache prepare (const juce::XmlElement& document, const juce::File& baseFolder,
                                   const std::function<void (const juce::String& path)>& reading = {},
                                   const std::function<void (bool finding)>& finding = {});

    /** The cached sample for that exact path, or a newly decoded one (a failure is remembered too); a prepared
        cache gives only what it holds.
    */
    SharedSample getOrLoad (const juce::String& path);

    /** resolveKitSamplePath, or in a prepared cache the answer it found then. */
    juce::String resolve (const juce::String& file, const juce::String& relPath, const juce::File& baseFolder);

    /** The sounds that were there but could not be decoded, each with the reason, in the order met. */
    const std::vector<std::pair<juce::String, juce::String>>& getUnreadable() const noexcept { return unreadable; }

private:
    KitSampleCache() = default;

    const KitPlayer* kit = nullptr;
    bool clean = false, prepared = false;
    std::map<juce::String, SharedSample> samples;
    std::map<juce::String, juce::String> found;
    std::vector<std::pair<juce::String, juce::String>> unreadable;
};

/** One playback voice of the kit. */
struct KitVoice : SampleVoice
{
    int pad = -1; ///< -1 when it never played
    int channel = 0; ///< 1..16 MIDI, 0 editor trigger, -1 detached
    int key = -1; ///< -1 once released
    uint64_t order = 0; ///< start order, larger = newer
    bool oneShot = true;
    float velocity = 0.0f;
};

/** Decodes one sound for a kit: at most 2 channels and 120 seconds; band-limited levels when the
    kit's clean switch is on. Null when it can't be read.
*/
SharedSample loadSampleData (const KitPlayer& kit, const juce::String& path);

/** Where a kit document's sound is: the absolute file (relocated), else relPath below baseFolder, else
    the file name in baseFolder or its "Sounds" subfolder. Empty when none exists. The sounds are looked for through
    pathquery, so a restore on the message thread can read the answers a loader thread found.
*/
juce::String resolveKitSamplePath (const juce::String& file, const juce::String& relPath, const juce::File& baseFolder);

/** A path a kit document names, as a file of this system: the path itself when absolute, else that path below the
    working folder (so that its file name and extension read as on this system).
*/
juce::File kitPathAsFile (const juce::String& path);

/** True for a relative path (separators '/' or '\\') of at most 64 parts and 1024 characters, none of them
    empty, "." or "..": below a folder, it can only name something inside that folder.
*/
bool isPlainRelativePath (const juce::String& path);

/** Sorted slicer cuts at least 10 ms (64 samples) from each other and from both ends; at most 15. */
std::vector<int> sanitizeSliceCuts (const KitPlayer& kit, std::vector<int> cuts);

/** The kit's audio-thread state: voices, per-channel expression, master gain, the trigger queue and the
    monitor values the editor reads.
*/
struct KitAudioSide
{
    /** One queued click (on) or release of a pad. */
    struct PadTrigger
    {
        int pad = 0;
        bool on = false;
        float velocity = 0.0f;
    };

    std::array<KitVoice, 32> voices;
    uint64_t voiceOrder = 0;
    std::array<double, 17> channelBend {}, channelPressure {}, channelSlide {};
    double sampleRate = 44100.0;
    std::atomic<double> perNoteBendRange { 48.0 }, managerBendRange { 12.0 }, stepSize { 1.0 };
    std::atomic<bool> mpeMode { false };
    std::atomic<float> masterGainTarget { 1.0f };
    uint32_t randomSeed = 0x9E3779B9u;
    float masterGainCurrent = 1.0f;
    std::vector<float> gainRamp;
    MultiOutputBuffer* multiOut = nullptr;
    MultiOutputBuffer* blockMultiOut = nullptr;
    std::array<bool, 16> auxUsed {};
    std::array<PadTrigger, 32> triggerQueue {};
    std::atomic<uint32_t> triggerWrite { 0 }, triggerRead { 0 };
    std::array<std::atomic<int>, 16> hitCount {};
    int lastNoteOn = -1;
    std::atomic<int> noteOnCount { 0 };
    std::array<bool, 16> padActive {};
    std::array<std::array<float, 4>, 16> padModMonitor {};
};

//==============================================================================
/** The 16-pad kit: pads, kit document, snapshot publication (message thread) and 32 voices that play
    the published snapshot (audio thread).

    The message thread edits the pads, then calls publishPadSnapshot(), which copies them into an
    immutable snapshot swapped in by one atomic store. The audio thread takes that snapshot at the
    start of every block; replaced snapshots and samples are freed on the message thread once the
    audio thread has started two further blocks. Rendering never allocates, locks or blocks.
*/
class KitPlayer
{
public:
    static constexpr int numPads = 16;
    static constexpr int numVoices = 32;
    /** The note slicing gives the first slice pad; the next pads take the notes above it. */
    static constexpr int firstSliceNote = 36;

    KitPlayer();
    ~KitPlayer();

    //==============================================================================
    // Message thread: the kit.
    KitPad& getPad (int index) noexcept { return pads[(size_t) juce::jlimit (0, numPads - 1, index)]; }
    const KitPad& getPad (int index) const noexcept { return pads[(size_t) juce::jlimit (0, numPads - 1, index)]; }

    void clearPad (int index);
    void resetToNewKit();

    juce::String getKitName() const { return kitName; }
    void setKitName (const juce::String& name);
    juce::String getKitFilePath() const;
    void setKitFilePath (const juce::String& path);

    float getMasterLevelDb() const noexcept { return masterLevelDb; }
    void setMasterLevelDb (float db) noexcept;
    bool isClean() const noexcept { return clean.load(); }
    void setClean (bool on) noexcept { clean.store (on); }

    uint32_t getEditGeneration() const noexcept { return editGeneration; }
    bool hasUnsavedChanges() const noexcept { return editGeneration != savedGeneration; }
    void markSaved() noexcept { savedGeneration = editGeneration; }

    /** How many documents were read or resets made since construction. */
    int getChangeCount() const noexcept { return changeCount; }

    int countLoadedPads() const noexcept;
    int countMissingSamples() const noexcept;

    /** The kit document (root VLKit); relative paths are written against baseFolder when it exists. */
    std::unique_ptr<juce::XmlElement> writeKitDocument (const juce::File& baseFolder) const;

    /** Replaces the whole kit by a document; values out of range or not finite are clamped. The sounds come
        from cache when given (see KitSampleCache::prepare), else they are decoded now.
    */
    void readKitDocument (const juce::XmlElement& element, const juce::File& baseFolder);
    void readKitDocument (const juce::XmlElement& element, const juce::File& baseFolder, KitSampleCache& cache);

    //==============================================================================
    // Message thread: pad editing and the slicer.
    bool loadPadSampleFile (int pad, const juce::String& path);
    bool setPadSample (int pad, const juce::String& path, SharedSample sample);
    /** Loads a found file onto a pad that lost its sound, keeping the pad's play range and loop. */
    bool relinkPadSample (int pad, const juce::String& path, KitSampleCache& cache);
    void clearPadSample (int pad);
    /** Looks in folder (and its immediate subfolders) for the file name of every missing sound and of a missing
        slice source; the number of pads relinked, 0 when the folder does not exist. The cache shares the sounds
        decoded by an earlier relink of the same pass.
    */
    int locateMissingSamples (const juce::File& folder, KitSampleCache& cache);
    int locateMissingSamples (const juce::File& folder);
    int findPadRoute (int pad, int source, int target) const noexcept;
    bool setPadRoute (int pad, int source, int target, float depth, bool bipolar);
    SharedSample loadSampleCached (const juce::String& path, KitSampleCache& cache) { return cache.getOrLoad (path); }

    /** Builds a new kit from a folder or a .zip of drum sounds (the zip unpacked into the Kits folder); the number
        of pads filled (0 on failure) and the message for the user.
    */
    int buildKitFromSounds (const juce::File& path, juce::String& message);

    /** Flips clean pitching; switched on, every pad sound and the slice source without band-limited levels get a
        prepared copy (the old samples retired), shared where pads shared a sound. Returns the new state.
    */
    bool toggleCleanPitching();

    /** False for an empty path, a folder or a file that does not decode; else the new slice source, with no cuts
        and no pending source.
    */
    bool loadSlicerSample (const juce::String& path);
    int getSliceCount() const noexcept;
    /** Whether the pad plays a slice of the current slice source (its sound and a "Slice " name). */
    bool isSlicePad (int pad) const;
    void sliceSampleAcrossPads (const std::vector<int>& cuts);
    std::vector<int> makeEvenSliceCuts (int count) const;
    std::vector<int> makeRandomSliceCuts (int count, uint64_t seed) const;
    /** Cuts (ascending) at the strongest onsets of the slice source, at most maxSlices - 1. */
    std::vector<int> detectSliceHits (int maxSlices, float sensitivity) const;
    void clearPendingSlicerSource();
    /** Releases the slice source, its path, its cuts and the remembered path of a missing source. */
    void clearSlicer() { emptySlicer(); }

    const SampleData* getSlicerSample() const noexcept { return slicerSample.get(); }
    juce::String getSlicerSourcePath() const { return slicerSourcePath; }
    const std::vector<int>& getSlicerCuts() const noexcept { return slicerCuts; }
    juce::String getPendingSlicerFile() const { return pendingSlicerFile; }

    //==============================================================================
    // Message thread: publication.
    void publishPadSnapshot();
    void retireSample (SharedSample sample);
    void reclaimRetired (bool all);
    size_t getNumRetired() const noexcept { return retired.size(); }
    const KitPadSnapshots* getPublishedSnapshot() const noexcept { return publishedSnapshot.load(); }

    /** Queues a click (on) or its release on a pad; false (nothing queued) when 32 are pending. */
    bool queuePadTrigger (int pad, bool on, float velocity) noexcept;

    //==============================================================================
    // Audio side.
    void prepareToPlay (double newSampleRate, int blockSize);
    void renderBlock (juce::AudioBuffer<float>& out, const juce::MidiBuffer& midi) noexcept;

    /** The processor's auxiliary outputs, which pads sent to an output bus write into. */
    void setMultiOutputBuffer (MultiOutputBuffer* outputs) noexcept { audio.multiOut = outputs; }

    /** Sizes the shared auxiliary-output buffer for blocks of blockSize samples. */
    void prepareOutputBuffers (int blockSize)
    {
        if (audio.multiOut != nullptr)
            audio.multiOut->prepare (blockSize);
    }

    void setPerNoteBendRange (double semitones) noexcept;
    void setManagerBendRange (double semitones, bool isMpe) noexcept;
    void setBendStep (double semitones) noexcept { audio.stepSize.store (semitones > 0.01 ? semitones : 1.0); }

    int getHitCount (int pad) const noexcept;
    int getNoteOnCount() const noexcept { return audio.noteOnCount.load(); }
    int getLastNoteOn() const noexcept { return audio.lastNoteOn; }
    bool isPadActive (int pad) const noexcept { return pad >= 0 && pad < numPads && audio.padActive[(size_t) pad]; }
    /** The live value 0..1 of a modulation source (PadRouteSource) on a sounding pad, as the last block left it. */
    float getPadModValue (int pad, int source) const noexcept
    {
        return pad >= 0 && pad < numPads && source >= 0 && source < 4
                   ? audio.padModMonitor[(size_t) pad][(size_t) source]
                   : 0.0f;
    }
    const KitVoice& getVoice (int index) const noexcept
    {
        return audio.voices[(size_t) juce::jlimit (0, numVoices - 1, index)];
    }

private:
    struct RetiredItem
    {
        SharedSample sample;
        std::unique_ptr<KitPadSnapshots> block;
        uint64_t epoch = 0;
    };

    friend class KitSampleCache;
    friend SharedSample loadSampleData (const KitPlayer&, const juce::String&);
    friend std::vector<int> sanitizeSliceCuts (const KitPlayer&, std::vector<int>);

    void readPad (KitPad& pad, const juce::XmlElement& element, const juce::File& baseFolder, KitSampleCache& cache);
    void readSlicer (const juce::XmlElement& element, const juce::File& baseFolder, KitSampleCache& cache);
    void emptySlicer();
    std::vector<int> parseCuts (const juce::String& text) const;

    // Audio thread.
    void renderVoices (float* left, float* right, int start, int count) noexcept;
    void handleMidi (const juce::uint8* data, int size) noexcept;
    void startPadVoice (int pad, int channel, int key, float velocity, bool fromEditor) noexcept;
    void releaseKitVoice (KitVoice& voice) noexcept;
    KitVoice& chooseVoice (KitVoice* retarget) noexcept;
    void updateModulation() noexcept;
    void finishBlock (float* left, float* right, int n) noexcept;

    // Message-thread kit.
    std::array<KitPad, numPads> pads;
    juce::String kitName { "New kit" };
    std::shared_ptr<const juce::String> kitFilePath;
    float masterLevelDb = 0.0f;
    std::atomic<bool> clean { false };
    uint32_t editGeneration = 0, savedGeneration = 0;
    int changeCount = 0;
    juce::String slicerSourcePath;
    SharedSample slicerSample;
    std::vector<int> slicerCuts;
    juce::String pendingSlicerFile, pendingSlicerCuts;

    // Publication.
    std::atomic<KitPadSnapshots*> publishedSnapshot { nullptr };
    const KitPadSnapshots* blockSnapshot = nullptr;
    std::atomic<uint64_t> renderEpoch { 0 };
    std::vector<RetiredItem> retired;

    KitAudioSide audio;

    JUCE_DECLARE_NON_COPYABLE (KitPlayer)
};

} // namespace velmora::engine
