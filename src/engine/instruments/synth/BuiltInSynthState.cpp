/*
 * Saves the synth's state as attributes and child elements of an XML element and reads it back.
 * Writing copies numbers from the saved store, while wave sources, curves, effects and names come
 * from the parts of the engine that own them. Reading sends nearly everything through the setters,
 * and each missing key has its own fallback, which is not always the value a new patch starts
 * with. Both directions hold the same save lock, and reading also holds back the handover to the
 * voices until the last setter has run. A key written on one side must be spelt the same on the
 * other, so the irregular names come from shared helpers.
 */
#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "engine/instruments/synth/SynthStateText.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
// The first LFO's keys have a stem of their own and the others count from 2: LFO 0 gives "bisLfo",
// LFO 1 "bisL2", LFO 3 "bisL4". Saved states depend on these spellings.
const juce::String lfoPrefix (int lfo) { return lfo == 0 ? juce::String ("bisLfo") : "bisL" + juce::String (lfo + 1); }

// Unlike tableKey, this gives oscillator A a letter too, so A's settings are spread over "bisA"
// keys and plain "bis" keys.
const juce::String oscPrefix (int osc) { return osc == 0 ? juce::String ("bisA") : juce::String ("bisB"); }

/** Oscillator A's shape, unison and wavetable keys carry no letter; B's carry "bisB". */
const juce::String tableKey (int osc, const char* suffix) { return juce::String (osc == 0 ? "bis" : "bisB") + suffix; }

// Joins an item's parameters in index order. The position in the text is the only link to the
// parameter, so p must not be reordered. Four decimals are kept: a value of 0.00004 is written as
// 0.0000 and comes back as zero.
juce::String effectParamsText (const SynthEffectItem& item)
{
    juce::StringArray values;

    for (float p : item.p)
        values.add (juce::String ((double) p, 4));

    return values.joinIntoString (",");
}

/** True when an item's curve of fewer than two points would, left unwritten, read back as its type's default
    curve (the shaper's), which sounds different.
*/
bool readsBackAsTheDefaultCurve (const SynthEffectItem& item)
{
    // A fresh item, reset to the same type, shows which curve a reader would start from. If that
    // curve is empty, leaving the attribute out loses nothing.
    SynthEffectItem fresh;
    resetSynthEffectItem (fresh, item.type);
    return ! fresh.curve.empty();
}

/** Reads a saved state's attributes: missing ones give the caller's default. */
struct StateReader
{
    // Held by reference, so the element has to outlive the reader.
    const juce::XmlElement& e;

    // Tests for presence only: an attribute with empty text counts as there. The effect curves
    // rely on this.
    bool has (const juce::String& key) const { return e.hasAttribute (key); }

    // The fallback covers an absent attribute only. Text that is present goes to the parser,
    // whatever it contains, so range checks are left to the caller or the setter.
    int i (const juce::String& key, int missing) const
    {
        return has (key) ? readSynthStateInt (e.getStringAttribute (key)) : missing;
    }

    // The result may be a value that is not finite; the level and the effect parameters are tested
    // for that by their callers.
    double d (const juce::String& key, double missing) const
    {
        return has (key) ? readSynthStateDouble (e.getStringAttribute (key)) : missing;
    }

    // JUCE reads a leading 1, t or y as true, which matches the 1 and 0 that writeState stores.
    bool b (const juce::String& key, bool missing) const { return e.getBoolAttribute (key, missing); }

    // A missing key gives an empty string, so callers that must tell missing from empty ask has()
    // first.
    juce::String s (const juce::String& key) const { return e.getStringAttribute (key); }
};
} // namespace

//==============================================================================
void BuiltInSynthEngine::writeState (juce::XmlElement& root) const
{
    // Held to the end, because the references below point into the saved store. readState takes
    // the same lock, so a save cannot catch a state that is only half read.
    const juce::ScopedLock lock (state.saves.saveLock);
    const auto& saved = state.saves.savedStore;
    const auto& s = saved.engine;
    const auto& a = saved.osc[0];
    const auto& bo = saved.osc[1];

    root.setAttribute ("bisWave", state.wavetables.getWaveType (0));
    root.setAttribute ("bisOct", s.octave);
    root.setAttribute ("bisSemi", s.semitones);
    // Oscillator A's unison, width and blend are stored here under plain keys; B's counterparts
    // follow further down with "bisB".
    root.setAttribute ("bisUnison", a.unisonVoices);
    root.setAttribute ("bisDetune", a.detune);
    // Goes through float because setLevelDb takes a float: the number written is then the number
    // that reading it back hands over.
    root.setAttribute ("bisLevel", (double) (float) s.levelDb);
    root.setAttribute ("bisAtk", s.attack);
    root.setAttribute ("bisHold", s.hold);
    root.setAttribute ("bisDec", s.decay);
    root.setAttribute ("bisSus", s.sustain);
    root.setAttribute ("bisRel", s.release);
    root.setAttribute ("bisFiltOn", s.filterEnabled ? 1 : 0);
    root.setAttribute ("bisFiltType", s.filterType);
    root.setAttribute ("bisFiltCut", s.cutoff);
    root.setAttribute ("bisFiltRes", s.resonance);
    root.setAttribute ("bisFiltDrv", s.drive);
    root.setAttribute ("bisPhase", s.startPhase);
    root.setAttribute ("bisPhaseRand", s.phaseRandom);
    root.setAttribute ("bisTune", s.tuning);
    root.setAttribute ("bisWidth", a.width);
    root.setAttribute ("bisBlend", a.blend);
    root.setAttribute ("bisPressCut", s.pressureToCutoff);
    root.setAttribute ("bisSlideCut", s.slideToCutoff);
    root.setAttribute ("bisFiltMix", s.filterMix);
    root.setAttribute ("bisGlide", s.glide);
    root.setAttribute ("bisPan", s.pan);
    root.setAttribute ("bisFEnvAmt", s.filterEnvAmount);
    root.setAttribute ("bisFEnvAtk", s.filterEnvAttack);
    root.setAttribute ("bisFEnvDec", s.filterEnvDecay);
    root.setAttribute ("bisFEnvSus", s.filterEnvSustain);
    root.setAttribute ("bisFEnvRel", s.filterEnvRelease);
    root.setAttribute ("bisVelAmt", s.velocityAmount);
    root.setAttribute ("bisVelCut", s.velocityToCutoff);
    root.setAttribute ("bisPressCrv", s.pressureCurve);
    root.setAttribute ("bisSlideCrv", s.slideCurve);
    root.setAttribute ("bisVelCrv", s.velocityCurve);
    root.setAttribute ("bisRelCrv", s.releaseCurve);

    // Created even when there are no routes. readState clears the present routes only when it
    // finds this element, so leaving it out would let old routes survive the loading of a state
    // without any.
    auto* routes = root.createNewChildElement ("BisModRoutes");

    // Only the first routeCount entries of the fixed array are in use.
    for (int r = 0; r < saved.routeCount; ++r)
    {
        const auto& route = saved.routes[(size_t) r];
        auto* child = routes->createNewChildElement ("R");
        child->setAttribute ("s", route.source);
        child->setAttribute ("t", route.target);
        child->setAttribute ("d", route.depth);
        child->setAttribute ("b", route.bipolar ? 1 : 0);
        child->setAttribute ("e", route.enabled ? 1 : 0);

        // The curve belongs to the modulation part and is found by the same index as the route.
        // Fewer than two points make no curve, so the attribute is left out and the reader then
        // sets none.
        if (state.modulation.getModRouteShape (r).size() > 1)
            child->setAttribute ("c", curvePointsToText (state.modulation.getModRouteShape (r)));
    }

    // This element may be left out when both lists are empty, unlike the routes, because readState
    // clears the effect lists whether or not it is there.
    if (! state.effects.getEffectLists().lists[0].empty() || ! state.effects.getEffectLists().lists[1].empty())
    {
        auto* fx = root.createNewChildElement ("BisFx");

        // No position is stored for an item: the order of the elements within a list is the only
        // record of it.
        for (int l = 0; l < numSynthEffectLists; ++l)
            for (const auto& item : state.effects.getEffectLists().lists[(size_t) l])
            {
                auto* child = fx->createNewChildElement ("S");
                child->setAttribute ("l", l);
                child->setAttribute ("t", item.type);
                child->setAttribute ("on", item.enabled ? 1 : 0);
                child->setAttribute ("p", effectParamsText (item));

                if (item.curve.size() > 1 || readsBackAsTheDefaultCurve (item))
                    child->setAttribute ("c", curvePointsToText (item.curve));

                // The key "sh" holds the item's mode; keep the spelling, since readState looks for
                // it.
                child->setAttribute ("sh", item.mode);
            }
    }

    for (int m = 0; m < 4; ++m)
        root.setAttribute ("bisMacro" + juce::String (m), saved.macros[(size_t) m]);

    // Empty names are not written. The reader turns a missing name into an empty one, so the
    // result is the same.
    for (int m = 0; m < 4; ++m)
        if (state.labels.macroNames[(size_t) m].isNotEmpty())
            root.setAttribute ("bisMacroName" + juce::String (m), state.labels.macroNames[(size_t) m]);

    // The kind decides what readSource does: 1 loads a factory table, 2 decodes stored frames, and
    // other values play the basic shape.
    root.setAttribute ("bisWtKind", state.wavetables.getOscillatorMode (0));
    root.setAttribute ("bisWtFactory", state.wavetables.getFactoryIndex (0));
    root.setAttribute ("bisWtPos", a.wtPosition);
    root.setAttribute ("bisUniMode", a.unisonMode);
    root.setAttribute ("bisUniStack", a.unisonStack);

    for (int l = 0; l < numLfos; ++l)
    {
        const auto& lfo = saved.lfos[(size_t) l];
        const auto prefix = lfoPrefix (l);
        root.setAttribute (prefix + "Shape", lfo.shape);
        root.setAttribute (prefix + "Sync", lfo.sync ? 1 : 0);
        root.setAttribute (prefix + "Hz", lfo.rate);
        root.setAttribute (prefix + "Div", lfo.division);
        root.setAttribute (prefix + "Retrig", lfo.retrigger ? 1 : 0);
        root.setAttribute (prefix + "Phase", lfo.startPhase);
        root.setAttribute (prefix + "Mode", lfo.mode);

        // Left out at zero, which is the reader's fallback for this key.
        if (lfo.smoothing > 0.0)
            root.setAttribute (prefix + "Smooth", lfo.smoothing);

        // Written whatever shape is selected, so custom points are kept while another shape plays.
        root.setAttribute (prefix + "Pts", curvePointsToText (state.lfos.getLfoShapePoints (l)));
    }

    for (int x = 0; x < numResponseTables; ++x)
        root.setAttribute ("bisExpr" + juce::String (x), curvePointsToText (state.lfos.getExpressionCurve (x)));

    for (int o = 0; o < 2; ++o)
    {
        const auto& osc = saved.osc[(size_t) o];
        const auto prefix = oscPrefix (o);
        root.setAttribute (prefix + "On", osc.enabled ? 1 : 0);
        root.setAttribute (prefix + "Lvl", osc.level);
        root.setAttribute (prefix + "Pan", osc.pan);
        root.setAttribute (prefix + "Oct", osc.octave);
        root.setAttribute (prefix + "Semi", osc.semitones);
        root.setAttribute (prefix + "Fine", osc.fine);
    }

    root.setAttribute ("bisBWave", state.wavetables.getWaveType (1));
    root.setAttribute ("bisBWtKind", state.wavetables.getOscillatorMode (1));
    root.setAttribute ("bisBWtFactory", state.wavetables.getFactoryIndex (1));
    root.setAttribute ("bisBWtPos", bo.wtPosition);
    root.setAttribute ("bisBUnison", bo.unisonVoices);
    root.setAttribute ("bisBDetune", bo.detune);
    root.setAttribute ("bisBBlend", bo.blend);
    root.setAttribute ("bisBWidth", bo.width);

    for (int o = 0; o < 2; ++o)
    {
        const auto& osc = saved.osc[(size_t) o];
        const auto prefix = oscPrefix (o);
        root.setAttribute (prefix + "Falloff", osc.falloff);
        root.setAttribute (prefix + "Phase", osc.phase);
        root.setAttribute (prefix + "PhaseRand", osc.phaseRandom);
        root.setAttribute (prefix + "ShapeMode", osc.shapeMode);
        root.setAttribute (prefix + "ShapeAmt", osc.shapeAmount);
        root.setAttribute (prefix + "CrossMode", osc.crossMode);
        root.setAttribute (prefix + "CrossAmt", osc.crossAmount);
    }

    root.setAttribute ("bisBUniMode", bo.unisonMode);
    root.setAttribute ("bisBUniStack", bo.unisonStack);

    // Frames are stored only for a loaded table. The other kinds are restored from the wave type
    // or factory index alone.
    if (state.wavetables.getOscillatorMode (1) == 2)
    {
        root.setAttribute ("bisBWtName", state.wavetables.getOscillatorName (1));
        root.setAttribute ("bisBWtData", encodeSampleArray (state.wavetables.getWavetableFrames (1)));
    }

    root.setAttribute ("bisSubOn", s.subEnabled ? 1 : 0);
    root.setAttribute ("bisSubShape", s.subShape);
    root.setAttribute ("bisSubOct", s.subOctave);
    root.setAttribute ("bisSubLvl", s.subLevel);
    root.setAttribute ("bisNoiseOn", s.noiseEnabled ? 1 : 0);
    root.setAttribute ("bisNoiseColour", s.noiseColour);
    root.setAttribute ("bisFRoute", s.filterRoute);
    root.setAttribute ("bisSubPan", s.subPan);
    root.setAttribute ("bisNoisePan", s.noisePan);
    root.setAttribute ("bisNoiseLvl", s.noiseLevel);
    root.setAttribute ("bisWtSpread", a.wtSpread);
    root.setAttribute ("bisBWtSpread", bo.wtSpread);
    root.setAttribute ("bisFiltKey", s.keyTrack);

    // The same for oscillator A, under keys without a letter.
    if (state.wavetables.getOscillatorMode (0) == 2)
    {
        root.setAttribute ("bisWtName", state.wavetables.getOscillatorName (0));
        root.setAttribute ("bisWtData", encodeSampleArray (state.wavetables.getWavetableFrames (0)));
    }
}

//==============================================================================
bool BuiltInSynthEngine::readState (const juce::XmlElement& root)
{
    const StateReader r { root };

    // writeState always sets this key, so its absence marks an element without a synth state. The
    // test comes before the lock and the first setter: a refused element changes nothing.
    if (! r.has ("bisWave"))
        return false;

    // The voices take the whole state at one block start, not a mix of old and new settings.
    struct HandoverHold
    {
        BuiltInSynthEngine& engine;

        // Runs on every way out of the function, an exception included. The flag goes down before
        // publishSettings is called; otherwise the hold would still be in force for the one
        // publish that has to go through.
        ~HandoverHold()
        {
            engine.state.holdingHandover = false;
            engine.state.publishSettings();
        }
    };

    // Declared before the hold object and therefore destroyed after it: the final publish still
    // happens under this lock. Swapping the two declarations would release the lock first.
    const juce::ScopedLock lock (state.saves.saveLock);
    // From here until the hold object is destroyed, the changes made by the setters are meant to
    // wait for one common handover.
    state.holdingHandover = true;
    const HandoverHold hold { *this };

    // What host automation sent before the state was read is not played over it.
    for (size_t i = 0; i < (size_t) numAutomatedSynthSettings; ++i)
        state.supersedeAutomation (i);

    // Each setting gets a value even when its key is missing. Otherwise a setting of the previous
    // patch would remain in the one being loaded.
    setOctave (r.i ("bisOct", 0));
    setSemitones (r.i ("bisSemi", 0));
    state.oscillators.setUnisonVoices (r.i ("bisUnison", 1), 0);
    state.oscillators.setUnisonDetune (r.d ("bisDetune", 25.0), 0);
    // A state without a level, or with one that is not a number, plays at the level such states always had.
    const double level = r.d ("bisLevel", unnamedSynthLevelDb);
    // The test also rejects both infinities. A finite level is passed on as it is, without a range
    // check here.
    setLevelDb ((float) (std::isfinite (level) ? level : unnamedSynthLevelDb));
    setAttack (r.d ("bisAtk", 0.005));
    setHold (r.d ("bisHold", 0.0));
    setDecay (r.d ("bisDec", 0.1));
    setSustain (r.d ("bisSus", 0.7));
    setRelease (r.d ("bisRel", 0.05));
    setFilterEnabled (r.b ("bisFiltOn", false));
    // The type is used as an index, so it is limited before the setter: -3 becomes 0, and a number
    // past the end becomes the last type.
    setFilterType (std::clamp (r.i ("bisFiltType", 1), 0, numFilterTypes - 1));
    setFilterCutoff (r.d ("bisFiltCut", 20000.0));
    setFilterResonance (r.d ("bisFiltRes", 0.0));
    setFilterDrive (r.d ("bisFiltDrv", 0.0));
    setPhase (r.d ("bisPhase", 0.0));
    setPhaseRandom (r.d ("bisPhaseRand", 1.0));
    setMasterTuning (r.d ("bisTune", 440.0));
    state.oscillators.setStereoWidth (r.d ("bisWidth", 1.0), 0);
    state.oscillators.setUnisonBlend (r.d ("bisBlend", 0.75), 0);
    // A state without this key or the next one is read as 1.0, although new settings start at 0.0.
    // Taking over the struct's defaults here would change how such a state sounds.
    setPressureToCutoff (r.d ("bisPressCut", 1.0));
    setSlideToCutoff (r.d ("bisSlideCut", 1.0));
    setFilterMix (r.d ("bisFiltMix", 1.0));
    setGlide (r.d ("bisGlide", 0.0));
    setPan (r.d ("bisPan", 0.0));
    setFilterEnvAmount (r.d ("bisFEnvAmt", 0.0));
    setFilterEnvAttack (r.d ("bisFEnvAtk", 0.005));
    setFilterEnvDecay (r.d ("bisFEnvDec", 0.2));
    setFilterEnvSustain (r.d ("bisFEnvSus", 0.0));
    setFilterEnvRelease (r.d ("bisFEnvRel", 0.1));
    setVelocityAmount (r.d ("bisVelAmt", 1.0));
    setVelocityToCutoff (r.d ("bisVelCut", 0.0));
    setPressureCurve (r.d ("bisPressCrv", 1.0));
    setSlideCurve (r.d ("bisSlideCrv", 1.0));
    setVelocityCurve (r.d ("bisVelCrv", 1.0));
    setReleaseCurve (r.d ("bisRelCrv", 5.0));

    if (const auto* routes = root.getChildByName ("BisModRoutes"))
    {
        // Routes are added one by one below, so the old ones must go first or they would be mixed
        // with the new ones.
        state.modulation.clearModRoutes();

        for (const auto* child : routes->getChildIterator())
        {
            const StateReader c { *child };
            // The returned index, not the position of the element, names the route from here on:
            // once one element has been refused, the two may differ.
            const int index =
                state.modulation.addModRoute (c.i ("s", 0), c.i ("t", 0), c.d ("d", 0.0), c.b ("b", false));

            // A negative index means that the route was not added. The remaining elements are
            // still read.
            if (index < 0)
                continue;

            state.modulation.setModRouteEnabled (index, c.b ("e", true));

            if (c.has ("c"))
                state.modulation.setModRouteCurve (index, curvePointsFromText (c.s ("c")));
        }
    }

    // Done outside the test below: a state without effects has no such element, and loading it
    // must still remove the present ones.
    clearSynthEffectLists (state.effects.getEffectLists());

    if (const auto* fx = root.getChildByName ("BisFx"))
    {
        for (const auto* child : fx->getChildIterator())
        {
            const StateReader c { *child };
            // List and type come from the text unchecked. The list number is used as an index only
            // after the add has returned a valid position.
            const int list = c.i ("l", 0);
            const int position = addSynthEffectItem (state.effects.getEffectLists(), list, c.i ("t", 0));

            if (position < 0)
                continue;

            // Taken after the add and used only within this turn, since adding the next item may
            // move the stored ones.
            auto& item = state.effects.getEffectLists().lists[(size_t) list][(size_t) position];
            item.enabled = c.b ("on", true);
            const auto values = juce::StringArray::fromTokens (c.s ("p"), ",", "");

            // Surplus values are ignored, and parameters without a value keep what the new item
            // was given. A value that is not finite is skipped without shifting the rest: if the
            // second of three is bad, the first and third still land in p[0] and p[2].
            for (int k = 0; k < std::min (values.size(), numSynthEffectParams); ++k)
                if (const double v = readSynthStateDouble (values[k]); std::isfinite (v))
                    item.p[(size_t) k] = (float) v;

            // Presence decides here, not the number of points. A curve saved with fewer than two
            // points has to replace the default curve that the new item starts with.
            if (c.has ("c"))
                item.curve = curvePointsFromText (c.s ("c"));

            // Without the key, the item keeps the mode it was created with.
            if (c.has ("sh"))
                item.mode = c.i ("sh", 0);
        }
    }

    // The lists were edited directly, so the effects are rebuilt once after the last edit. This
    // also runs when no items were read, so that the cleared lists take effect.
    state.effects.rebuildEffects();

    for (int m = 0; m < 4; ++m)
        setMacroValue (m, r.d ("bisMacro" + juce::String (m), 0.0));

    // A missing name arrives as an empty string and so removes the previous patch's name.
    for (int m = 0; m < 4; ++m)
        setMacroName (m, r.s ("bisMacroName" + juce::String (m)));

    // What each oscillator plays. A wavetable source never passes through its basic shape on the way (that shape
    // would sound, louder, until the table's build lands), and a factory table it already plays is not built again:
    // a state read back, as hosts do after a load, starts no background work and changes no sound.
    const auto readSource = [this, &r] (int osc)
    {
        // Without a stored wave type, A falls back to shape 0 and B to shape 1.
        const int waveType = r.i (osc == 0 ? "bisWave" : "bisBWave", osc == 0 ? 0 : 1);
        const int kind = r.i (tableKey (osc, "WtKind"), 0);
        // Limited to the index range 0..17, so a larger number selects the last table.
        const int factoryIndex = std::clamp (r.i (tableKey (osc, "WtFactory"), 0), 0, 17);
        auto& wavetables = state.wavetables;

        if (kind == 1)
        {
            wavetables.keepWaveType (waveType, osc);

            // Both tests are needed: the stored factory index can match while the oscillator is
            // playing a basic shape or a loaded table.
            if (wavetables.getOscillatorMode (osc) != 1 || wavetables.getFactoryIndex (osc) != factoryIndex)
                wavetables.loadFactoryWavetable (factoryIndex, osc);

            return;
        }

        if (kind == 2)
        {
            wavetables.keepWaveType (waveType, osc);

            // Returns only when the table was accepted. Frames that cannot be used fall through to
            // the basic shape below, so the oscillator still has a source.
            if (wavetables.loadCustomWavetable (decodeSampleArray (r.s (tableKey (osc, "WtData"))),
                                                r.s (tableKey (osc, "WtName")), osc))
                return;
        }

        // Reached for kinds other than 1 and 2, and after a custom table that failed to load.
        wavetables.setWaveform (waveType, osc);
    };

    readSource (0);
    state.oscillators.setWavetablePosition (r.d ("bisWtPos", 0.0), 0);
    state.oscillators.setUnisonMode (r.i ("bisUniMode", 0), 0);
    state.oscillators.setUnisonStack (r.i ("bisUniStack", 0), 0);

    for (int l = 0; l < numLfos; ++l)
    {
        const auto prefix = lfoPrefix (l);
        // A missing shape reads as 0, whereas a new LFO starts with the custom shape.
        state.lfos.setLfoShape (r.i (prefix + "Shape", 0), l);
        state.lfos.setLfoSync (r.b (prefix + "Sync", true), l);
        state.lfos.setLfoRate (r.d (prefix + "Hz", 2.0), l);
        state.lfos.setLfoDivision (r.i (prefix + "Div", 4), l);
        state.lfos.setLfoRetrigger (r.b (prefix + "Retrig", true), l);
        state.lfos.setLfoPhase (r.d (prefix + "Phase", 0.0), l);
        state.lfos.setLfoMode (r.i (prefix + "Mode", 0), l);
        state.lfos.setLfoSmoothing (r.d (prefix + "Smooth", 0.0), l);
        const auto points = curvePointsFromText (r.s (prefix + "Pts"));

        // A missing or too short list leaves the LFO's present points alone.
        if (points.size() > 1)
            state.lfos.setLfoShapePoints (points, l);
    }

    // Unlike the LFO points, each curve is passed on whatever its size, so a missing key hands
    // over what empty text decodes to.
    for (int x = 0; x < numResponseTables; ++x)
        state.lfos.setExpressionCurve (x, curvePointsFromText (r.s ("bisExpr" + juce::String (x))));

    for (int o = 0; o < 2; ++o)
    {
        const auto prefix = oscPrefix (o);
        // Without the key, A is on and B is off, as in a new parameter store.
        state.oscillators.setOscEnabled (r.b (prefix + "On", o == 0), o);
        state.oscillators.setOscLevel (r.d (prefix + "Lvl", 1.0), o);
        state.oscillators.setOscPan (r.d (prefix + "Pan", 0.0), o);
        state.oscillators.setOscTuning (o, r.i (prefix + "Oct", 0), r.i (prefix + "Semi", 0),
                                        r.d (prefix + "Fine", 0.0));
    }

    readSource (1);
    state.oscillators.setWavetablePosition (r.d ("bisBWtPos", 0.0), 1);
    state.oscillators.setUnisonVoices (r.i ("bisBUnison", 1), 1);
    state.oscillators.setUnisonDetune (r.d ("bisBDetune", 25.0), 1);
    state.oscillators.setUnisonBlend (r.d ("bisBBlend", 0.75), 1);
    state.oscillators.setStereoWidth (r.d ("bisBWidth", 1.0), 1);

    for (int o = 0; o < 2; ++o)
    {
        const auto prefix = oscPrefix (o);
        state.oscillators.setOscFalloff (r.d (prefix + "Falloff", 0.0), o);
        state.oscillators.setOscPhase (r.d (prefix + "Phase", 0.0), o);
        // Falls back to 0.0 for both oscillators, while a new oscillator A starts at 1.0.
        state.oscillators.setOscPhaseRandom (r.d (prefix + "PhaseRand", 0.0), o);
        state.oscillators.setOscShape (r.i (prefix + "ShapeMode", 0), r.d (prefix + "ShapeAmt", 0.0), o);
        state.oscillators.setOscCross (r.i (prefix + "CrossMode", 0), r.d (prefix + "CrossAmt", 0.0), o);
    }

    state.oscillators.setUnisonMode (r.i ("bisBUniMode", 0), 1);
    state.oscillators.setUnisonStack (r.i ("bisBUniStack", 0), 1);
    state.oscillators.setSub (r.b ("bisSubOn", false), r.i ("bisSubShape", 0), r.i ("bisSubOct", -1),
                              r.d ("bisSubLvl", 0.5));
    state.oscillators.setNoise (r.b ("bisNoiseOn", false), r.i ("bisNoiseColour", 0), r.d ("bisNoiseLvl", 0.3));
    // One bit per source: 15 = 1 + 2 + 4 + 8 sends all four through the filter, while 5 would send
    // only A and the sub.
    setFilterRouting (r.i ("bisFRoute", 15));
    state.oscillators.setSubPan (r.d ("bisSubPan", 0.0));
    state.oscillators.setNoisePan (r.d ("bisNoisePan", 0.0));
    state.oscillators.setWavetableSpread (r.d ("bisWtSpread", 0.0), 0);
    state.oscillators.setWavetableSpread (r.d ("bisBWtSpread", 0.0), 1);
    setFilterKeyTracking (r.d ("bisFiltKey", 0.0));
    // Also returned when single routes, effects or tables were refused. The hold object publishes
    // the settings on the way out.
    return true;
}

} // namespace velmora::engine
