// The gear menus of the built-in instruments' panels, item by item: the synth's (initialize, reset the pads, the
// master tuning presets and nudges), the sampler's (every setting to its default) and the SoundFont player's
// (reset the controls, unload). Each enabled, unticked pick, made on a fresh instrument whose settings were moved
// away from their defaults, changes what the instrument plays.

#include "engine/instruments/sampler/BuiltInSampler.h"
#include "engine/instruments/soundfont/SoundFontPlayer.h"
#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "support/Sf2TestFonts.h"
#include "support/TestSupport.h"
#include "ui/instruments/BuiltInSamplerPanel.h"
#include "ui/instruments/BuiltInSoundFontPanel.h"
#include "ui/instruments/BuiltInSynthPanel.h"

#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace velmora::ui;

namespace instrumentgearmenuwalktest
{
namespace
{
/** Picks every enabled item of a bench's gear menu on a fresh bench; "id label" of those that changed nothing. */
template <typename Bench>
juce::StringArray gearWalk (int& walked)
{
    std::vector<std::pair<int, juce::String>> items;
    {
        Bench built;
        items = testsupport::walkableMenuItems (built.panel.buildGearMenu());
    }

    juce::StringArray silent;

    for (const auto& [id, text] : items)
    {
        Bench fresh;
        const auto before = fresh.trace();
        fresh.panel.handleGearMenuResult (id);

        if (fresh.trace() == before)
            silent.add (juce::String (id) + " " + text);

        ++walked;
    }

    return silent;
}

/** A synth whose patch was edited: an octave up, quieter, a slower attack, the pads' curves bent, A4 at 441 Hz. */
struct GearWalkSynth
{
    BuiltInSynthEngine engine;
    BuiltInSynthPanel panel;

    GearWalkSynth()
    {
        panel.setSize (960, 756);
        panel.setEngine (&engine);
        engine.setMasterTuning (441.0);
        engine.setOctave (1);
        engine.setLevelDb (-6.0f);
        engine.setAttack (0.3);
        engine.setPressureCurve (2.0);
        engine.setSlideCurve (2.0);
        engine.setVelocityCurve (2.0);
    }

    juce::String trace()
    {
        juce::XmlElement state ("s");
        engine.writeState (state);
        return state.toString() + juce::String (engine.getMasterTuning());
    }
};

/** A sampler with its level, tuning, envelope, filter and voice settings moved. */
struct GearWalkSampler
{
    BuiltInSampler sampler;
    BuiltInSamplerPanel panel;

    GearWalkSampler()
    {
        sampler.prepareToPlay (44100.0);
        panel.setSize (960, 600);
        panel.setSampler (&sampler);
        sampler.setLevelDb (-6.0f);
        sampler.setOctave (1);
        sampler.setAttack (0.2);
        sampler.setFilterCutoff (900.0);
        sampler.setVoiceMode (1);
        sampler.setGlideMs (200.0f);
    }

    juce::String trace()
    {
        return juce::StringArray {
            juce::String (sampler.getSettings().getLevelDb()),   juce::String (sampler.getSettings().getOctave()),
            juce::String (sampler.getSettings().getAttack()),    juce::String (sampler.getSettings().getFilterCutoff()),
            juce::String (sampler.getSettings().getVoiceMode()), juce::String (sampler.getSettings().getGlideMs())
        }
            .joinIntoString ("|");
    }
};

/** A SoundFont player with a generated font loaded and its controls moved. */
struct GearWalkSoundFont
{
    testsupport::TemporaryFolder folder;
    SoundFontPlayer player;
    BuiltInSoundFontPanel panel;

    GearWalkSoundFont()
    {
        player.prepareToPlay (44100.0, 256);
        panel.setSize (960, 600);
        panel.setPlayer (&player);
        const auto bytes = sf2test::sineFont (2).build();
        const auto file = folder.folder.getChildFile ("two.sf2");
        file.replaceWithData (bytes.data(), bytes.size());
        juce::String error;
        EXPECT_TRUE (player.loadFile (file, error)) << error;
        player.setLevelDb (-6.0);
        player.setPressureAmount (0.7);
        player.setCrossfadeMs (175.0);
    }

    juce::String trace()
    {
        return juce::StringArray { juce::String (player.getLevelDb()), juce::String (player.getPressureAmount()),
                                   juce::String (player.getCrossfadeMs()), player.isLoaded() ? "loaded" : "-" }
            .joinIntoString ("|");
    }
};
} // namespace

TEST (InstrumentGearMenuWalk, EveryEnabledItemOfTheGearMenusAnswers)
{
    const struct
    {
        const char* name;
        std::function<juce::StringArray (int&)> walk;
        int atLeast;
    } menus[] = {
        { "synth", gearWalk<GearWalkSynth>, 10 },
        { "sampler", gearWalk<GearWalkSampler>, 1 },
        { "soundfont", gearWalk<GearWalkSoundFont>, 2 },
    };

    for (const auto& m : menus)
    {
        int walked = 0;
        const auto silent = m.walk (walked);
        EXPECT_GE (walked, m.atLeast) << m.name;
        EXPECT_TRUE (silent.isEmpty()) << m.name << ": items that did nothing: " << silent.joinIntoString ("; ");
    }
}
} // namespace instrumentgearmenuwalktest
