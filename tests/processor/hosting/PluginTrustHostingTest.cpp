// A state names its plug-ins by path or identifier; only a file inside a scan folder or in the catalogue (after
// realpath), an LV2 URI the LV2 world knows or a built-in identifier is loaded. The probe instrument's module
// constructor appends a line to a marker file: a refused form must leave the marker absent.

#include "support/SynthHostTestSupport.h"
#include "support/TestSupport.h"

#include "engine/settings/PathQuery.h"

#include "processor/hosting/FxChain.h"
#include "processor/hosting/HostLoadFiles.h"
#include "processor/hosting/MidiGeneratorSlot.h"
#include "processor/hosting/PluginCatalogTrust.h"
#include "processor/rack/layers/RackElement.h"
#include "processor/rack/runtime/RackRender.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace velmora::processor;

using namespace testsupport;

namespace
{
// These tests check which plug-in references in a saved state may be loaded. ProbeFolders lays out
// a scan folder and probe bundles beside it, and restoreInto feeds one reference into one of four
// kinds of slot through the state that slot reads. The evidence is the marker file, which the
// probe writes when its module loads, and the refusal in the breadcrumb log. The later tests call
// plugintrust::check directly with hand-made sources, so they load no plug-in. The probe's name
// serves both as its bundle's file name and as the name written into the states.
constexpr const char* probeName = "Velmora Test Probe";

juce::File builtProbe()
{
    return juce::File (VELMORA_TEST_PROBE_DIR).getChildFile (juce::String (probeName) + ".vst3");
}

/** A scan folder and, beside it, copies of the probe bundle reached in the ways a crafted state might name them. */
struct ProbeFolders
{
    // Declared first because the paths below are built from it in their initialisers; it is also
    // destroyed last, after the environment variable has been put back.
    TemporaryFolder root;
    const juce::File scan = root.folder.getChildFile ("scan");
    const juce::File outside = root.folder.getChildFile ("outside");
    const juce::File marker = root.folder.getChildFile ("probe-loaded.txt");
    // Must be set before any probe module loads, since the module's constructor runs during the
    // load and finds the marker file through it.
    ScopedEnvironmentVariable markerVariable { "VELMORA_TEST_PROBE_MARKER", marker.getFullPathName() };

    ProbeFolders()
    {
        scan.createDirectory();
        outside.getChildFile ("a:").createDirectory();
        builtProbe().copyDirectoryTo (outside.getChildFile (juce::String (probeName) + ".vst3"));
        builtProbe().copyDirectoryTo (outside.getChildFile ("a:").getChildFile (juce::String (probeName) + ".vst3"));
        // Three kinds of link: to the bundle itself, to the folder holding it, and to a folder one
        // level deeper, from which ".." climbs back to outside.
        link (outside.getChildFile (juce::String (probeName) + ".vst3"), scan.getChildFile ("Linked Probe.vst3"));
        link (outside, scan.getChildFile ("linked"));
        link (outside.getChildFile ("a:"), scan.getChildFile ("deep"));
    }

    static void link (const juce::File& target, const juce::File& at)
    {
        ::symlink (target.getFullPathName().toRawUTF8(), at.getFullPathName().toRawUTF8());
    }

    /** The crafted forms, each naming a probe bundle outside the scan folder. */
    juce::StringArray hostileForms() const
    {
        const auto bundle = juce::String ("/") + probeName + ".vst3";
        // Most forms begin with the scan folder's path, so comparing text alone would accept them.
        // "scan/deep/../X.vst3" reads as scan/X.vst3, but the file system follows deep to
        // outside/a: first, and ".." then gives outside/X.vst3.
        return { outside.getFullPathName() + "/a:/" + bundle, // JUCE folds "a://" into "a:/"
                 scan.getFullPathName() + "/.." + "/outside" + bundle, scan.getFullPathName() + "/Linked Probe.vst3",
                 scan.getFullPathName() + "/linked" + bundle,          scan.getFullPathName() + "/deep/.." + bundle,
                 "a:/" + outside.getFullPathName() + "/a:" + bundle };
    }

    juce::Array<juce::File> folders() const { return { scan }; }
};

// The description is taken from the sine test plug-in and then renamed and redirected. Scanning
// the probe for one would load its module and write the marker before the test proper began.
juce::PluginDescription probeDescription (SynthHost& host, const juce::String& path)
{
    juce::OwnedArray<juce::PluginDescription> found;
    host.getFormatManager().getFormat (0)->findAllTypesForFile (found,
                                                                testPlugin ("Velmora Test Sine").getFullPathName());
    auto description = found.isEmpty() ? juce::PluginDescription() : *found.getFirst();
    description.name = probeName;
    description.fileOrIdentifier = path;
    return description;
}

// The path goes in twice, inside the description's own XML and as "filePath", so both places name
// the crafted file.
std::unique_ptr<juce::XmlElement> hostedElement (const juce::PluginDescription& description)
{
    auto element = std::make_unique<juce::XmlElement> ("HostedPlugin");
    // addChildElement takes ownership, hence the release().
    element->addChildElement (description.createXml().release());
    element->setAttribute ("filePath", description.fileOrIdentifier);
    return element;
}

std::unique_ptr<juce::XmlElement> rackElement (const juce::PluginDescription& description)
{
    auto element = std::make_unique<juce::XmlElement> ("Loomwork");
    element->setAttribute ("on", 1);
    auto* layer = element->createNewChildElement ("Layer");
    // The layer index 1 is the one restoreInto looks up afterwards as layers[1]; one copy over the
    // full range 0 to 127 is asked for, so a copy count of zero means the plug-in was refused.
    layer->setAttribute ("i", 1);
    layer->setAttribute ("copies", 1);
    layer->setAttribute ("zlo", 0);
    layer->setAttribute ("zhi", 127);
    layer->addChildElement (description.createXml().release());
    return element;
}

enum class Slot
{
    main,
    rackLayer,
    effect,
    midiGenerator
};

const char* slotName (Slot slot)
{
    switch (slot)
    {
        case Slot::main:
            return "the main slot";
        case Slot::rackLayer:
            return "a rack layer";
        case Slot::effect:
            return "an effect slot";
        case Slot::midiGenerator:
            return "the MIDI generator slot";
    }

    // Reached only by a value outside the enumeration, as every enumerator returns above.
    return "";
}

/** Restores the plug-in at path into one kind of slot, as a state read does, and runs the message loop a while. */
void restoreInto (Slot slot, const juce::String& path, const ProbeFolders& probe)
{
    SynthHost host;
    host.prepareToPlay (48000.0, 256);
    // The folder list is copied into the lambda, which therefore holds no reference to probe.
    host.getScanFolders = [folders = probe.folders()] { return folders; };
    const auto description = probeDescription (host, path);

    if (slot == Slot::main)
    {
        host.restoreState (*hostedElement (description));
        // The main slot may finish loading on the message loop, so the marker means nothing until
        // the flag clears or the limit of 2000 runs out.
        pumpUntil ([&host] { return ! host.loading.load(); }, 2000);
        return;
    }

    if (slot == Slot::rackLayer)
    {
        std::array<rack::Rack, 8> layers;
        rack::RackDocument doc;
        juce::CriticalSection lock;
        rack::RackElementIO io { doc, layers, lock };
        // The rack gets its plug-ins from the host, so the scan folders set on the host above
        // apply here too.
        io.setFactory (&host);
        io.setPlaybackDetails (48000.0, 256);
        io.applyRackStateElement (*rackElement (description));
        EXPECT_EQ (layers[1].copyCount(), 0) << path;
        return;
    }

    // Holds the host by reference; the chain and the generator that keep this callback are
    // declared after the host and are destroyed before it.
    const auto check = [&host] (const juce::String& p, const juce::String& f) { return host.checkTrust (p, f); };

    if (slot == Slot::effect)
    {
        FxChain chain;
        chain.getScanFolders = [folders = probe.folders()] { return folders; };
        chain.checkTrust = check;
        juce::XmlElement element ("FxChain");
        auto* child = element.createNewChildElement ("Slot");
        child->setAttribute ("index", 0);
        child->setAttribute ("file", path);
        child->setAttribute ("name", probeName);
        chain.restoreState (element, host.getFormatManager(), {});
        // The condition never holds, so the loop runs for its whole limit and gives any deferred
        // load the time to show itself.
        pumpUntil ([] { return false; }, 100);
        EXPECT_TRUE (chain.getSlot (0).missing) << path;
        return;
    }

    // This branch expects nothing itself; the caller's marker and log checks judge it.
    MidiGeneratorSlot generator;
    generator.getScanFolders = [folders = probe.folders()] { return folders; };
    generator.checkTrust = check;
    juce::XmlElement element ("MidiGenerator");
    element.setAttribute ("file", path);
    element.setAttribute ("name", probeName);
    generator.restoreState (element, host.getFormatManager(), {});
    pumpUntil ([] { return false; }, 100);
}
} // namespace

TEST (PluginTrust, CraftedPathsToABundleOutsideTheScanFoldersLoadNothingInAnySlot)
{
    // Without a built probe nothing could write the marker, and the checks for its absence would
    // pass while proving nothing.
    ASSERT_TRUE (builtProbe().isDirectory()) << builtProbe().getFullPathName();

    // Each slot gets copies of its own: a module once loaded would not run its constructor again.
    for (const auto slot : { Slot::main, Slot::rackLayer, Slot::effect, Slot::midiGenerator })
    {
        const ProbeFolders probe;

        for (const auto& path : probe.hostileForms())
        {
            SCOPED_TRACE (juce::String (slotName (slot)) + ": " + path);
            // The log grows across the six forms and four slots, so only text added after this
            // length counts for the current form.
            const auto before = readBreadcrumbs().length();
            restoreInto (slot, path, probe);

            EXPECT_FALSE (probe.marker.exists()) << probe.marker.loadFileAsString();
            // Clears a marker left by a failed form, so that the next form is not blamed for it.
            probe.marker.deleteFile();

            // The refusal and its reason are in the log.
            const auto written = readBreadcrumbs().substring (before);
            EXPECT_TRUE (written.contains ("REFUSED") && written.contains (path)) << written;
        }
    }

    // The same bundle inside the scan folder loads: the probe does mark a load.
    const ProbeFolders probe;
    // A real copy rather than a link, so its resolved path stays within the scan folder.
    const auto inside = probe.scan.getChildFile (juce::String (probeName) + ".vst3");
    builtProbe().copyDirectoryTo (inside);
    SynthHost host;
    host.getScanFolders = [folders = probe.folders()] { return folders; };
    EXPECT_FALSE (host.findTypesInFile (inside.getFullPathName()).isEmpty());
    EXPECT_TRUE (probe.marker.existsAsFile());
}

TEST (PluginTrust, EachFormOfReferenceIsJudgedByItsOwnRule)
{
    TemporaryFolder root;
    const auto scan = root.folder.getChildFile ("scan");
    const auto bundle = scan.getChildFile ("Synth.vst3");
    bundle.createDirectory();
    const auto elsewhere = root.folder.getChildFile ("elsewhere.vst3");
    elsewhere.createDirectory();

    plugintrust::Sources sources;
    sources.folders = { scan };
    // Stands in for the catalogue with one entry outside the scan folder, so that its acceptance
    // can come only from this callback.
    sources.catalogueHolds = [elsewhere] (const juce::File& real) { return real == elsewhere; };
    sources.lv2Knows = [] (const juce::String& uri) { return uri == "http://example.org/known"; };

    struct Case
    {
        juce::String reference, format;
        bool trusted;
    };

    const Case cases[] = {
        { bundle.getFullPathName(), "VST3", true },
        { bundle.getFullPathName(), "", true },
        { elsewhere.getFullPathName(), "VST3", true }, // the catalogue lists it
        { bundle.getFullPathName() + "/", "VST3", false }, // not the plain form JUCE writes
        { scan.getFullPathName() + "//Synth.vst3", "VST3", false },
        { scan.getFullPathName() + "/./Synth.vst3", "VST3", false },
        { scan.getFullPathName() + "/missing.vst3", "VST3", false },
        { "Synth.vst3", "VST3", false },
        { "~/Synth.vst3", "VST3", false },
        { bundle.getFullPathName(), "LV2", false }, // an LV2 plug-in is named by its URI
        { "http://example.org/known", "LV2", true },
        { "http://example.org/known", "", true },
        { "http://example.org/known", "VST3", false }, // a VST3 is named by its bundle's path
        { "http://example.org/unknown", "LV2", false },
        { "a://" + bundle.getFullPathName().substring (1), "VST3", false },
        { "velmora:kit", "Velmora", true },
        { "velmora:soundfont", "", true },
        { "velmora:kit/../x", "Velmora", false },
        { "velmora:kit", "LV2", false },
        { "", "VST3", false },
        { bundle.getFullPathName(), "AudioUnit", false },
    };

    for (const auto& c : cases)
    {
        const auto verdict = plugintrust::check (c.reference, c.format, sources);
        EXPECT_EQ (verdict.trusted, c.trusted) << "'" << c.reference << "' as " << c.format << ": " << verdict.reason;
        // A reason is given exactly when the reference is refused.
        EXPECT_EQ (verdict.reason.isEmpty(), c.trusted) << c.reference;
    }
}

// A bundle on a mount that errs is refused for what it is, not as a file that is not there.
TEST (PluginTrust, ABundleOnAMountThatErrsIsRefusedAsUncheckableNotAsMissing)
{
    TemporaryFolder root;
    const auto scan = root.folder.getChildFile ("scan");
    scan.getChildFile ("Synth.vst3").createDirectory();
    plugintrust::Sources sources;
    sources.folders = { scan };

    // Static, so that the lambda below can read it without a capture.
    static juce::String erring;
    erring = scan.getChildFile ("Synth.vst3").getFullPathName();
    // The replacement fails for the one path and passes every other query to the real file system,
    // which is why the missing bundle still gets an ordinary answer.
    velmora::engine::pathquery::replaceForTests (
        [] (const juce::String& path, velmora::engine::pathquery::Kind kind)
        {
            return path == erring ? velmora::engine::pathquery::unknownAnswer()
                                  : velmora::engine::pathquery::askFileSystem (path, kind);
        });

    const auto uncheckable = plugintrust::check (erring, "VST3", sources);
    const auto missing = plugintrust::check (scan.getChildFile ("Missing.vst3").getFullPathName(), "VST3", sources);
    // Put back before the third check: the same path is now accepted, which shows that the refusal
    // came from the failed query and not from the path.
    velmora::engine::pathquery::replaceForTests (nullptr);
    const auto reachable = plugintrust::check (erring, "VST3", sources);

    EXPECT_FALSE (uncheckable.trusted);
    EXPECT_EQ (uncheckable.reason, "its drive or network folder does not answer, so it cannot be checked");
    EXPECT_EQ (missing.reason, "no such file");
    EXPECT_TRUE (reachable.trusted) << reachable.reason;
}
