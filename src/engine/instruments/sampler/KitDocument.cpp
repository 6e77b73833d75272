/*
 * Reads and writes a kit as an XML document: the settings of its pads, the sounds they point to,
 * and the slicer's source and cuts. Reading clears the pads, fills them from the document, then
 * the slicer, and publishes the result once at the end. Stored paths go through KitSampleCache,
 * which finds the files and decodes them, remembering both answers. A cache made by prepare has
 * done this work beforehand, so a read with it only looks things up. A sound that cannot be found
 * keeps its stored path, so a later save writes it back.
 */
#include "engine/instruments/sampler/KitPlayer.h"

#include "engine/instruments/sampler/SampleFileLoading.h"
#include "engine/settings/AppFolders.h"
#include "engine/settings/PathQuery.h"
#include "model/notes/text/NumberText.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
/** The sound decoded for a kit is capped at 2 channels and 120 seconds, and at this much audio. */
constexpr int64_t maxKitSampleBytes = (int64_t) 256 << 20;

/** A document's number: the default when absent or no number, else clamped. */
float readFloat (const juce::XmlElement& e, const char* name, float fallback, float lo, float hi)
{
    return readFloatAttribute (e, name, fallback, lo, hi);
}

int readInt (const juce::XmlElement& e, const char* name, int fallback, int lo, int hi)
{
    // An absent attribute gives the fallback as it is. Text that is no number reads as 0 and is
    // then clamped, and a note of 200 becomes 127.
    return e.hasAttribute (name) ? std::clamp (e.getIntAttribute (name, fallback), lo, hi) : fallback;
}

/** One sound decoded for a kit: at most 2 channels and 120 seconds, band-limited levels when clean. */
SharedSample decodeKitSound (const juce::String& path, bool clean, juce::String& error)
{
    // This refusal leaves error empty, so getOrLoad does not list the path as unreadable.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return nullptr;

    SampleDecodeLimits limits;
    limits.maxChannels = 2;
    limits.maxSeconds = 120.0;
    limits.maxBytes = maxKitSampleBytes;
    auto decoded = decodeSampleFile (juce::File (path), limits, error);

    if (decoded == nullptr)
        return nullptr;

    // The levels are rebuilt before the sample is shared, because from then on several holders may
    // be reading it.
    if (clean)
        rebuildSamplePlaybackData (*decoded);

    return SharedSample (std::move (decoded));
}

juce::String pathRelativeTo (const juce::String& path, const juce::File& baseFolder)
{
    // Stored with forward slashes so that the document reads alike on each platform. A sound
    // outside baseFolder gives a path with .. parts, or a full one if it is on another drive;
    // childInside refuses both when reading, and the search by name takes over.
    return juce::File (path).getRelativePathFrom (baseFolder).replaceCharacter ('\\', '/');
}

/** The file name of a stored path, whichever separator the computer that wrote it used. */
juce::String storedFileName (const juce::String& path)
{
    return path.fromLastOccurrenceOf ("\\", false, false).fromLastOccurrenceOf ("/", false, false);
}

/** A relative path that stays inside baseFolder, or an empty File. */
juce::File childInside (const juce::File& baseFolder, const juce::String& relative)
{
    return isPlainRelativePath (relative) ? baseFolder.getChildFile (relative.replaceCharacter ('\\', '/'))
                                          : juce::File();
}
} // namespace

//==============================================================================
bool isPlainRelativePath (const juce::String& path)
{
    // Sounds/kick.wav and Sounds/ pass; ../kick.wav, a//b and C:kick.wav do not. Colons and a
    // leading backslash are refused on every platform, since the document may have been written on
    // a different one.
    if (path.isEmpty() || path.length() > 1024 || juce::File::isAbsolutePath (path) || path.startsWithChar ('/')
        || path.startsWithChar ('\\') || path.containsChar (':'))
        return false;

    auto parts = juce::StringArray::fromTokens (path.replaceCharacter ('\\', '/'), "/", "");

    // A folder entry of an archive ends in a separator: its last part is empty.
    if (parts.size() > 1 && parts[parts.size() - 1].isEmpty())
        parts.remove (parts.size() - 1);

    if (parts.size() > 64)
        return false;

    for (const auto& part : parts)
        if (part.isEmpty() || part == "." || part == "..")
            return false;

    return true;
}

SharedSample loadSampleData (const KitPlayer& kit, const juce::String& path)
{
    juce::String error;
    return decodeKitSound (path, kit.isClean(), error);
}

// Finds and decodes the sounds a document names before any pad is touched, so that the slow file
// work can be kept apart from readKitDocument. Either callback may be empty. finding brackets the
// path search with true and false; reading gets the stored path first, then the resolved one just
// before decoding.
KitSampleCache KitSampleCache::prepare (const juce::XmlElement& document, const juce::File& baseFolder,
                                        const std::function<void (const juce::String&)>& reading,
                                        const std::function<void (bool)>& finding)
{
    KitSampleCache cache;
    cache.clean = document.getBoolAttribute ("clean", false);

    const auto resolve = [&cache, &baseFolder, &finding] (const juce::String& file, const juce::String& relPath)
    {
        if (finding != nullptr)
            finding (true);

        auto resolved = cache.resolve (file, relPath, baseFolder);

        if (finding != nullptr)
            finding (false);

        return resolved;
    };

    const auto take = [&cache, &reading, &resolve] (const juce::XmlElement& e)
    {
        const auto file = e.getStringAttribute ("file");
        const auto relPath = e.getStringAttribute ("relPath");

        if (file.isEmpty() && relPath.isEmpty())
            return;

        if (reading != nullptr)
            reading (file.isNotEmpty() ? file : relPath);

        if (const auto resolved = resolve (file, relPath); resolved.isNotEmpty())
        {
            if (reading != nullptr)
                reading (resolved);

            cache.getOrLoad (resolved);
        }
    };

    // The same index test as in readKitDocument, so no sound is decoded for a pad that would not
    // be read.
    for (const auto* pad : document.getChildWithTagNameIterator ("Pad"))
        if (const int index = pad->getIntAttribute ("i", -1);
            pad->hasAttribute ("i") && index >= 0 && index < KitPlayer::numPads)
            take (*pad);

    if (const auto* slicer = document.getChildByName ("Slicer"))
        take (*slicer);

    // Set last: once prepared is true, resolve and getOrLoad answer only from their maps and load
    // nothing more.
    cache.prepared = true;
    return cache;
}

// A failed decode is stored as null too, so a broken sound shared by several pads is tried and
// reported once. With prepared set, an unknown path gives null without touching the disk.
SharedSample KitSampleCache::getOrLoad (const juce::String& path)
{
    if (auto known = samples.find (path); known != samples.end())
        return known->second;

    if (prepared)
        return nullptr;

    juce::String error;
    // A cache tied to a kit asks that kit at decode time; one without a kit uses the flag that
    // prepare read from the document.
    auto sample = decodeKitSound (path, kit != nullptr ? kit->isClean() : clean, error);

    // An absent file is not listed as unreadable. The test is on the exact text, so it has to
    // match the decoder's wording.
    if (sample == nullptr && error.isNotEmpty() && error != "file not found")
        unreadable.emplace_back (path, error);

    samples[path] = sample;
    return sample;
}

juce::String KitSampleCache::resolve (const juce::String& file, const juce::String& relPath,
                                      const juce::File& baseFolder)
{
    // The line breaks keep the three parts apart: ab with c and a with bc would otherwise give the
    // same key. The folder belongs in it because the same relPath leads elsewhere from another
    // folder.
    const auto key = file + "\n" + relPath + "\n" + baseFolder.getFullPathName();

    if (auto known = found.find (key); known != found.end())
        return known->second;

    if (prepared)
        return {};

    return found[key] = resolveKitSamplePath (file, relPath, baseFolder);
}

// Tries the places in order: the stored absolute path, after relocateMovedPath; relPath inside
// baseFolder; then the bare file name in baseFolder and in its Sounds folder. An empty result
// means that none of them held the file. A path such as D:\Drums\kick.wav is not absolute on
// macOS, so there it goes straight to the later steps.
juce::String resolveKitSamplePath (const juce::String& file, const juce::String& relPath, const juce::File& baseFolder)
{
    if (file.isNotEmpty() && juce::File::isAbsolutePath (file))
    {
        const auto p = relocateMovedPath (file);

        // A sound whose mount could not tell stays where it was: a file of its name elsewhere is not it.
        if (p.isNotEmpty() && pathquery::reach (juce::File (p), pathquery::Kind::isFile) != pathquery::Reach::absent)
            return p;
    }

    if (baseFolder == juce::File() || ! baseFolder.isDirectory())
        return {};

    if (const auto child = childInside (baseFolder, relPath); pathquery::isFile (child))
        return child.getFullPathName();

    // Only the name itself is looked for, so nothing outside the kit's folder is reached.
    const auto name = storedFileName (file.isNotEmpty() ? file : relPath);

    if (name.isEmpty() || name == "." || name == "..")
        return {};

    for (const auto& candidate :
         { baseFolder.getChildFile (name), baseFolder.getChildFile ("Sounds").getChildFile (name) })
        if (pathquery::isFile (candidate))
            return candidate.getFullPathName();

    return {};
}

// Keeps cuts at least gap samples apart and away from both ends, and at most 15, which makes 16
// slices. For 48000 samples at 48 kHz the gap is 480: of 300, 1000, 1200 and 47900 only 1000
// stays. Duplicates go too, being 0 apart, and without a source nothing is kept.
std::vector<int> sanitizeSliceCuts (const KitPlayer& kit, std::vector<int> cuts)
{
    const auto* source = kit.slicerSample.get();

    if (source == nullptr || source->length <= 0)
        return {};

    // Sorting comes first because each cut is compared only with the last one kept.
    std::sort (cuts.begin(), cuts.end());
    const int length = source->length;
    const int gap = std::max (64, (int) (source->sourceRate * 0.01));
    std::vector<int> kept;

    for (const int c : cuts)
    {
        if (kept.size() >= 15)
            break;

        if (c >= gap && c <= length - gap && (kept.empty() || c - kept.back() >= gap))
            kept.push_back (c);
    }

    return kept;
}

std::vector<int> KitPlayer::parseCuts (const juce::String& text) const
{
    // A piece that is no number reads as 0, which is below the smallest gap and so falls out in
    // sanitizeSliceCuts.
    std::vector<int> cuts;
    auto pieces = juce::StringArray::fromTokens (text, " ", "");
    pieces.removeEmptyStrings();

    // No more pieces than a source could ever keep are read.
    for (int i = 0; i < std::min (pieces.size(), 4096); ++i)
        cuts.push_back (pieces[i].getIntValue());

    return sanitizeSliceCuts (*this, std::move (cuts));
}

//==============================================================================
std::unique_ptr<juce::XmlElement> KitPlayer::writeKitDocument (const juce::File& baseFolder) const
{
    auto root = std::make_unique<juce::XmlElement> ("VLKit");
    const bool relative = baseFolder != juce::File() && baseFolder.isDirectory();
    root->setAttribute ("version", 1);
    root->setAttribute ("name", kitName);
    root->setAttribute ("level", (double) masterLevelDb);

    // Here and below, an attribute that is left out stands for the default the reader takes when
    // it is absent, so the two sides must stay in step.
    if (clean)
        root->setAttribute ("clean", 1);

    for (int i = 0; i < numPads; ++i)
    {
        const auto& p = pads[(size_t) i];
        auto* e = root->createNewChildElement ("Pad");
        e->setAttribute ("i", i);
        e->setAttribute ("name", p.name);
        e->setAttribute ("colour", juce::String::toHexString ((int) p.colour));
        e->setAttribute ("note", p.note);

        // A missing sound is written under its old path, so saving the kit does not lose track of
        // it.
        if (p.filePath.isNotEmpty() || p.missingFile.isNotEmpty())
            e->setAttribute ("file", p.filePath.isNotEmpty() ? p.filePath : p.missingFile);

        if (relative && p.filePath.isNotEmpty())
            e->setAttribute ("relPath", pathRelativeTo (p.filePath, baseFolder));

        e->setAttribute ("start", p.start);
        e->setAttribute ("end", p.end);

        if (p.loopStart >= 0)
            e->setAttribute ("loopS", p.loopStart);

        if (p.loopEnd > 0)
            e->setAttribute ("loopE", p.loopEnd);

        // readPad looks these values up by the same names, so a rename here must be made there
        // too.
        const std::pair<const char*, float> numbers[] = { { "level", p.level }, { "pan", p.pan },
                                                          { "tune", p.tune },   { "fine", p.fine },
                                                          { "atk", p.attack },  { "hold", p.hold },
                                                          { "dec", p.decay },   { "sus", p.sustain },
                                                          { "rel", p.release }, { "vel", p.velocityAmount } };

        for (const auto& [name, value] : numbers)
            e->setAttribute (name, (double) value);

        e->setAttribute ("play", p.playMode);
        e->setAttribute ("choke", p.chokeGroup);

        if (p.output > 0)
            e->setAttribute ("output", p.output);

        e->setAttribute ("keys", p.keyMode);

        if (p.rootNote >= 0)
            e->setAttribute ("root", p.rootNote);

        if (p.highestKey < 127)
            e->setAttribute ("keyHi", p.highestKey);

        if (! p.followBend)
            e->setAttribute ("followBend", 0);

        if (p.voiceMode != 0)
            e->setAttribute ("voices", p.voiceMode);

        e->setAttribute ("glide", (double) p.glideMs);

        if (p.randomPitch > 0.0f)
            e->setAttribute ("rnd", (double) p.randomPitch);

        // With no shift both values stay out, and reading then gives 0 semitones and the default
        // 60 ms.
        if (p.dropSemitones != 0.0f)
        {
            e->setAttribute ("dropSt", (double) p.dropSemitones);
            e->setAttribute ("dropMs", (double) p.dropMs);
        }

        if (p.bendStyle != 0)
            e->setAttribute ("bendStyle", p.bendStyle);

        e->setAttribute ("mute", p.mute ? 1 : 0);
        e->setAttribute ("solo", p.solo ? 1 : 0);
        e->setAttribute ("filtOn", p.filterOn ? 1 : 0);
        e->setAttribute ("filtType", p.filterType);
        e->setAttribute ("cutoff", (double) p.cutoff);
        e->setAttribute ("reso", (double) p.resonance);

        for (const auto& route : p.routes)
        {
            auto* r = e->createNewChildElement ("R");
            r->setAttribute ("s", route.source);
            r->setAttribute ("t", route.target);
            r->setAttribute ("d", (double) route.depth);
            r->setAttribute ("b", route.bipolar ? 1 : 0);
        }
    }

    if (slicerSample != nullptr)
    {
        auto* s = root->createNewChildElement ("Slicer");
        s->setAttribute ("file", slicerSourcePath);

        if (relative)
            s->setAttribute ("relPath", pathRelativeTo (slicerSourcePath, baseFolder));

        juce::StringArray cuts;

        for (const int c : slicerCuts)
            cuts.add (juce::String (c));

        s->setAttribute ("cuts", cuts.joinIntoString (" "));
    }
    else if (pendingSlicerFile.isNotEmpty())
    {
        auto* s = root->createNewChildElement ("Slicer");
        s->setAttribute ("file", pendingSlicerFile);
        s->setAttribute ("cuts", pendingSlicerCuts);
    }

    return root;
}

//==============================================================================
void KitPlayer::readKitDocument (const juce::XmlElement& element, const juce::File& baseFolder)
{
    // Tied to this kit and not prepared, so the sounds are found and decoded during the read
    // itself.
    KitSampleCache cache (*this);
    readKitDocument (element, baseFolder, cache);
}

void KitPlayer::readKitDocument (const juce::XmlElement& element, const juce::File& baseFolder, KitSampleCache& cache)
{
    kitName = element.hasAttribute ("name") ? element.getStringAttribute ("name") : juce::String ("Kit");
    setMasterLevelDb (readFloat (element, "level", 0.0f, -60.0f, 12.0f));
    // Stored before any pad is read, because a cache tied to this kit calls isClean for each sound
    // it decodes.
    clean.store (element.getBoolAttribute ("clean", false));

    // Pads the document does not name must end up empty, not keep what the kit held before.
    for (int i = 0; i < numPads; ++i)
        clearPad (i);

    for (const auto* e : element.getChildWithTagNameIterator ("Pad"))
    {
        if (! e->hasAttribute ("i"))
            continue;

        const int index = e->getIntAttribute ("i", -1);

        if (index >= 0 && index < numPads)
            readPad (pads[(size_t) index], *e, baseFolder, cache);
    }

    emptySlicer();

    // The slicer comes after the pads because readSlicer first looks among them for its sound.
    if (const auto* slicer = element.getChildByName ("Slicer"))
        readSlicer (*slicer, baseFolder, cache);

    // readPad takes the start, end and loop points as they are written, so they are clamped once
    // the sounds are in place, and before the snapshot is published.
    for (auto& pad : pads)
        pad.clampRegion();

    publishPadSnapshot();
    savedGeneration = editGeneration;
    ++changeCount;
}

// Expects a cleared pad: name, colour and note keep the pad's present values when the document
// gives none, and routes are added to those already in the list.
void KitPlayer::readPad (KitPad& p, const juce::XmlElement& e, const juce::File& baseFolder, KitSampleCache& cache)
{
    p.name = e.getStringAttribute ("name", p.name);

    if (e.hasAttribute ("colour"))
        p.colour = (juce::uint32) e.getStringAttribute ("colour").getHexValue32();

    p.note = readInt (e, "note", p.note, 0, 127);

    // Numbers that are not finite take their default; the rest stay within what a pad can play.
    p.level = readFloat (e, "level", 0.0f, -60.0f, 12.0f);
    p.pan = readFloat (e, "pan", 0.0f, -1.0f, 1.0f);
    p.tune = readFloat (e, "tune", 0.0f, -48.0f, 48.0f);
    p.fine = readFloat (e, "fine", 0.0f, -100.0f, 100.0f);
    p.attack = readFloat (e, "atk", 0.0f, 0.0f, 60.0f);
    p.hold = readFloat (e, "hold", 0.0f, 0.0f, 60.0f);
    p.decay = readFloat (e, "dec", 2.0f, 0.0f, 60.0f);
    p.sustain = readFloat (e, "sus", 1.0f, 0.0f, 1.0f);
    p.release = readFloat (e, "rel", 0.08f, 0.0f, 60.0f);
    p.velocityAmount = readFloat (e, "vel", 1.0f, 0.0f, 1.0f);

    p.playMode = readInt (e, "play", 0, 0, 3);
    p.chokeGroup = readInt (e, "choke", 0, 0, 4);
    p.output = readInt (e, "output", 0, 0, 15);
    p.keyMode = readInt (e, "keys", 0, 0, 1);
    p.voiceMode = readInt (e, "voices", 0, 0, 2);
    p.bendStyle = readInt (e, "bendStyle", 0, 0, 2);
    p.rootNote = readInt (e, "root", -1, -1, 127);
    p.highestKey = readInt (e, "keyHi", 127, 0, 127);
    p.followBend = e.getBoolAttribute ("followBend", true);

    p.glideMs = readFloat (e, "glide", 80.0f, 0.0f, 2000.0f);
    p.randomPitch = readFloat (e, "rnd", 0.0f, 0.0f, 100.0f);
    p.dropSemitones = readFloat (e, "dropSt", 0.0f, -48.0f, 48.0f);
    p.dropMs = readFloat (e, "dropMs", 60.0f, 5.0f, 2000.0f);

    for (const auto* r : e.getChildWithTagNameIterator ("R"))
    {
        if ((int) p.routes.size() >= KitPad::maxRoutes)
            break;

        p.routes.push_back ({ readInt (*r, "s", 0, 0, 3), readInt (*r, "t", 0, 0, 9),
                              readFloat (*r, "d", 0.5f, -1.0f, 1.0f), r->getBoolAttribute ("b", false) });
    }

    if (p.routes.empty())
    {
        // A pad without routes can still carry press: 1 gives a full-depth route from source 1 to
        // target 0, and 2 a half-depth one to target 3. writeKitDocument then stores them as
        // ordinary routes.
        const int press = e.getIntAttribute ("press", 0);

        if (press == 1)
            p.routes.push_back ({ 1, 0, 1.0f, false });
        else if (press == 2)
            p.routes.push_back ({ 1, 3, 0.5f, false });
    }

    p.mute = e.getBoolAttribute ("mute", false);
    p.solo = e.getBoolAttribute ("solo", false);
    p.filterOn = e.getBoolAttribute ("filtOn", false);
    p.filterType = readInt (e, "filtType", 0, 0, 9);
    p.cutoff = readFloat (e, "cutoff", 20000.0f, 20.0f, 20000.0f);
    p.resonance = readFloat (e, "reso", 0.0f, 0.0f, 1.0f);

    p.start = e.getIntAttribute ("start", 0);
    p.end = e.getIntAttribute ("end", 0);
    p.loopStart = e.getIntAttribute ("loopS", -1);
    p.loopEnd = e.getIntAttribute ("loopE", 0);

    const auto file = e.getStringAttribute ("file");
    const auto relPath = e.getStringAttribute ("relPath");

    if (file.isEmpty() && relPath.isEmpty())
        return;

    const auto resolved = cache.resolve (file, relPath, baseFolder);
    SharedSample sample = resolved.isNotEmpty() ? cache.getOrLoad (resolved) : nullptr;

    if (sample != nullptr)
    {
        retireSample (std::move (p.sample));
        p.sample = std::move (sample);
        // The place where the sound was found replaces the stored one, so the next save writes the
        // new path.
        p.filePath = resolved;
        p.missingFile.clear();
        return;
    }

    // The pad keeps the name of its missing sound, so a later locate or save still knows it.
    retireSample (std::move (p.sample));
    p.filePath.clear();
    // A document with only relPath gets a full path here, provided there is a folder to build it
    // from.
    p.missingFile = file.isNotEmpty()
                        ? file
                        : (baseFolder != juce::File() ? baseFolder.getChildFile (relPath).getFullPathName() : relPath);
}

void KitPlayer::readSlicer (const juce::XmlElement& e, const juce::File& baseFolder, KitSampleCache& cache)
{
    const auto file = e.getStringAttribute ("file");
    const auto relPath = e.getStringAttribute ("relPath");
    const auto resolved = cache.resolve (file, relPath, baseFolder);

    if (resolved.isEmpty())
    {
        pendingSlicerFile = file.isNotEmpty() ? file
                            : relPath.isNotEmpty() && baseFolder != juce::File()
                                ? baseFolder.getChildFile (relPath).getFullPathName()
                                : juce::String();
        // The cuts stay as text, since parseCuts would drop them all without a source to measure
        // them against; writeKitDocument puts them back unchanged.
        pendingSlicerCuts = e.getStringAttribute ("cuts");
        return;
    }

    SharedSample sample;

    // A pad that already holds this file lends its decoded sample, so the cache need not be asked
    // for it.
    for (const auto& pad : pads)
        if (pad.hasSample() && pad.filePath == resolved)
        {
            sample = pad.sample;
            break;
        }

    if (sample == nullptr)
        sample = cache.getOrLoad (resolved);

    if (sample == nullptr)
        return;

    // The slicer reads the whole source; its own copy keeps the pads' regions out of it.
    auto own = std::make_shared<SampleData> (*sample);
    own->startOffset = 0;
    own->endPosition = 0;
    own->loopMode = SampleData::LoopMode::off;
    // Must be in place before parseCuts, which measures the cuts against slicerSample and returns
    // none while it is null.
    slicerSample = std::move (own);
    slicerSourcePath = resolved;
    slicerCuts = parseCuts (e.getStringAttribute ("cuts"));
}

} // namespace velmora::engine
