#include "model/notes/text/NumberText.h"
#include "processor/plugin/state/ProcessorStateBlocks.h"
#include "processor/plugin/state/ScrivetState.h"
#include "processor/plugin/state/ScrivetStateTestSupport.h"
#include "support/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace velmora::processor;

using namespace stateblocks;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace scrivetstatehostilenumberstest
{
namespace
{
constexpr int blockSize = 128;
constexpr double sampleRate = 48000.0;

/** The parts of a state the default one leaves out, each with real numbers of its own: an insert effect whose
    plug-in is not installed (kept and written back as read), a modulation route and an effect of the built-in
    synth, a trigger modulation route and a note with a pitch curve.
*/
void addSections (juce::XmlElement& root)
{
    if (auto* chain = root.getChildByName ("FxChain"))
    {
        auto* slot = chain->createNewChildElement ("Slot");
        slot->setAttribute ("index", 1);
        slot->setAttribute ("file", "/nowhere/Missing Effect.vst3");
        slot->setAttribute ("name", "Missing Effect");
        slot->setAttribute ("mix", 0.75);
        slot->setAttribute ("gain", 0.5);
        slot->setAttribute ("state", "AAEC");
    }

    if (auto* routes = root.getChildByName ("BisModRoutes"))
    {
        auto* route = routes->createNewChildElement ("R");
        route->setAttribute ("s", 1);
        route->setAttribute ("t", 2);
        route->setAttribute ("d", 0.25);
    }

    // The basic wave rather than a factory wavetable, which each read would build again (most of the run's time).
    root.setAttribute ("bisWtKind", 0);

    root.setAttribute ("triggerModRouteCount", 1);
    root.setAttribute ("triggerModRoute0Src", 2);
    root.setAttribute ("triggerModRoute0Tgt", 1);
    root.setAttribute ("triggerModRoute0Anchor", 0.5);
    root.setAttribute ("triggerModRoute0OutMin", -12.0);
    root.setAttribute ("triggerModRoute0OutMax", 12.0);

    if (auto* notes = root.getChildByName ("Notes"))
    {
        auto* note = notes->createNewChildElement ("Note");
        note->setAttribute ("id", 1);
        note->setAttribute ("pitch", 60);
        note->setAttribute ("start", 0.0);
        note->setAttribute ("len", 4.0);
        note->setAttribute ("vel", 100);
        note->setAttribute ("micro", 0.25);

        for (const auto [t, v] : { std::pair { 0.0, 0.0 }, std::pair { 1.0, 1.5 } })
        {
            auto* point = note->createNewChildElement ("PP");
            point->setAttribute ("t", t);
            point->setAttribute ("v", v);
        }
    }
}

/** A number attribute as the writers write a real: JUCE puts a point in every double it writes. */
bool isWrittenReal (const juce::String& text)
{
    return text.containsChar ('.') && text.containsOnly ("0123456789.-+e") && readNumber (text).has_value();
}

/** Where a real attribute is: the child indices from the root down, and its name. */
struct RealAttribute
{
    std::vector<int> path;
    juce::String name;

    juce::String describe (const juce::XmlElement& root) const
    {
        juce::String where;
        const auto* e = &root;

        for (auto k : path)
        {
            e = e->getChildElement (k);
            where << e->getTagName() << "/";
        }

        return where + name;
    }
};

void collectReals (const juce::XmlElement& e, std::vector<int>& path, std::vector<RealAttribute>& out)
{
    for (int i = 0; i < e.getNumAttributes(); ++i)
        if (isWrittenReal (e.getAttributeValue (i)))
            out.push_back ({ path, e.getAttributeName (i) });

    for (int k = 0; k < e.getNumChildElements(); ++k)
    {
        path.push_back (k);
        collectReals (*e.getChildElement (k), path, out);
        path.pop_back();
    }
}

juce::XmlElement& elementAt (juce::XmlElement& root, const std::vector<int>& path)
{
    auto* e = &root;

    for (auto k : path)
        e = e->getChildElement (k);

    return *e;
}

/** Plays a note from the host and the state's own note for a few blocks; false when a sample is not finite. */
bool rendersFinite (proctest::ProcessorRig& rig, float* peak = nullptr)
{
    bool finite = true;
    float loudest = 0.0f;
    rig.head.ppq = 0.0;
    rig.head.playing = true;

    for (int block = 0; block < 4; ++block)
    {
        rig.run (block == 0 ? proctest::messages ({ juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100) })
                            : juce::MidiBuffer());
        rig.advance();

        for (int ch = 0; ch < rig.audio.getNumChannels(); ++ch)
            for (int i = 0; i < rig.audio.getNumSamples(); ++i)
            {
                const auto sample = rig.audio.getSample (ch, i);
                finite = finite && std::isfinite (sample);
                loudest = std::max (loudest, std::abs (sample));
            }
    }

    rig.head.playing = false;
    rig.run (proctest::messages ({ juce::MidiMessage::allNotesOff (1) }));

    if (peak != nullptr)
        *peak = loudest;

    return finite;
}

std::unique_ptr<juce::XmlElement> loadAndRead (VelmoraAudioProcessor& processor, const juce::XmlElement& root)
{
    load (processor, blockOf (root));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1); // what a read queues for the message thread
    auto read = rootOf (stateOf (processor));

    if (read != nullptr)
        read->removeAttribute ("dirty");

    return read;
}
} // namespace

// Every attribute the state's writers write as a real, found in what they write (so a new attribute is walked
// too), read as a number a float cannot hold or as not-a-number: every sample stays finite, no infinity is
// written, and what is written reads back and is written the same.
TEST (ScrivetStateHostileNumbers, EveryRealAttributeTooLargeForItsFieldKeepsTheOutputFiniteAndReloadsTheSame)
{
    proctest::ProcessorRig rig (blockSize, sampleRate);
    VelmoraAudioProcessor reloaded;

    auto seed = rootOf (stateOf (*rig.processor));
    ASSERT_NE (seed, nullptr);
    addSections (*seed);
    const auto baseline = loadAndRead (*rig.processor, *seed);
    ASSERT_NE (baseline, nullptr);

    float peak = 0.0f;
    ASSERT_TRUE (rendersFinite (rig, &peak));
    ASSERT_GT (peak, 0.001f) << "the state plays sound, so that a sample that is not finite would show";

    std::vector<RealAttribute> reals;
    std::vector<int> path;
    collectReals (*baseline, path, reals);
    ASSERT_GT (reals.size(), 150u);

    for (const auto& name : { "masterGain", "generatorGain", "grooveSwing", "bisLevel", "mix", "gain", "d" })
        EXPECT_TRUE (std::any_of (reals.begin(), reals.end(), [&] (auto& r) { return r.name == name; })) << name;

    for (const auto& real : reals)
    {
        for (const auto* value : { "1e39", "-1e39", "1e308", "-1e308", "nan" })
        {
            const auto where = real.describe (*baseline) + " = " + value;
            auto hostile = std::make_unique<juce::XmlElement> (*baseline);
            elementAt (*hostile, real.path).setAttribute (real.name, value);

            const auto first = loadAndRead (*rig.processor, *hostile);
            ASSERT_NE (first, nullptr) << where;
            EXPECT_TRUE (rendersFinite (rig)) << where;

            const auto text = first->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
            EXPECT_FALSE (text.contains ("=\"inf\"") || text.contains ("=\"-inf\"") || text.contains ("=\"nan\""))
                << where;

            const auto second = loadAndRead (reloaded, *first);
            ASSERT_NE (second, nullptr) << where;
            EXPECT_TRUE (second->isEquivalentTo (first.get(), false)) << where;
        }
    }
}
} // namespace scrivetstatehostilenumberstest
