/*
 * Copies the built-in sampler's and SoundFont player's settings into InstanceSettings and back.
 * The capture functions read the engine and store each value by itself; the apply functions load
 * the values and hand them to the engine's setters. The two directions are not mirror images: the
 * sample's file, root note, loop and play range, and the SoundFont's file and preset, are captured
 * here but not applied here. A new play setting needs a line in both directions, or it is saved
 * without being brought back.
 */
#include "processor/plugin/shell/InstrumentSettingsSync.h"

#include "engine/instruments/sampler/BuiltInSampler.h"
#include "engine/instruments/soundfont/SoundFontPlayer.h"
#include "engine/notes/InstanceSettings.h"

namespace velmora::processor::instrumentsettings
{

// Works in two parts: the sample's file and ranges, which depend on whether a sample with a file
// is loaded, then the play settings, which are stored either way. Without such a sample only the
// file name is written, and the root note, loop and play range in settings keep the values they
// had before the call.
void captureSampler (const BuiltInSampler& sampler, InstanceSettings& settings)
{
    // The caller takes no settings while a read's sample still loads, so an empty sampler saves no file; its ranges
    // travel with a sample only.
    if (sampler.getSample() == nullptr || sampler.getSampleFile() == juce::File())
    {
        // A file kept named without its sample (its mount could not tell) is saved as it was named.
        settings.setText (&InstanceSettings::bisSmpFile, sampler.getSampleFile().getFullPathName());
    }
    else
    {
        settings.setText (&InstanceSettings::bisSmpFile, sampler.getSampleFile().getFullPathName());
        settings.sampler.bisSmpRoot.store (sampler.getRootNote());
        settings.sampler.bisSmpLoopMode.store (sampler.getLoopMode());
        settings.sampler.bisSmpLoopStart.store (sampler.getLoopStart());
        settings.sampler.bisSmpLoopEnd.store (sampler.getLoopEnd());
        settings.sampler.bisSmpStart.store (sampler.getPlayStart());
        settings.sampler.bisSmpEnd.store (sampler.getPlayEnd());
        settings.sampler.bisSmpXfade.store (sampler.getLoopCrossfade());
    }

    // From here on the values come from the sampler's settings object, not from the sample, so
    // they are saved for an empty sampler too.
    settings.sampler.bisSmpOct.store (sampler.getSettings().getOctave());
    settings.sampler.bisSmpSemi.store (sampler.getSettings().getSemitones());
    settings.sampler.bisSmpLevel.store (sampler.getSettings().getLevelDb());
    settings.sampler.bisSmpInterp.store (sampler.getSettings().getInterpolation());
    settings.sampler.bisSmpVoices.store (sampler.getSettings().getVoiceMode());
    settings.sampler.bisSmpGlide.store (sampler.getSettings().getGlideMs());
    settings.sampler.bisSmpDropSt.store (sampler.getSettings().getDropSemitones());
    settings.sampler.bisSmpDropMs.store (sampler.getSettings().getDropMs());
    settings.sampler.bisSmpBend.store (sampler.getSettings().getBendStyle());
    settings.sampler.bisSmpAtk.store (sampler.getSettings().getAttack());
    settings.sampler.bisSmpHold.store (sampler.getSettings().getHold());
    settings.sampler.bisSmpDec.store (sampler.getSettings().getDecay());
    settings.sampler.bisSmpSus.store (sampler.getSettings().getSustain());
    settings.sampler.bisSmpRel.store (sampler.getSettings().getRelease());
    // The filter's type, cutoff, resonance, drive and mix are stored even while it is off, so
    // switching it on after a restore finds them as they were.
    settings.sampler.bisSmpFiltOn.store (sampler.getSettings().getFilterOn());
    settings.sampler.bisSmpFiltType.store (sampler.getSettings().getFilterType());
    settings.sampler.bisSmpFiltCut.store (sampler.getSettings().getFilterCutoff());
    settings.sampler.bisSmpFiltRes.store (sampler.getSettings().getFilterResonance());
    settings.sampler.bisSmpFiltDrv.store (sampler.getSettings().getFilterDrive());
    settings.sampler.bisSmpFiltMix.store (sampler.getSettings().getFilterMix());
}

// The file is saved as the player's path text and the preset as its selected number; neither
// depends on a check that a SoundFont is loaded. Level, pressure and crossfade time are narrowed
// to float for storage.
void captureSoundFont (const SoundFontPlayer& player, InstanceSettings& settings)
{
    settings.setText (&InstanceSettings::bisSfFile, player.getFilePath());
    settings.bisSfPreset.store (player.getSelectedPreset());
    settings.bisSfLevel.store ((float) player.getLevelDb());
    settings.bisSfPress.store ((float) player.getPressureAmount());
    settings.bisSfBendAuto.store (player.getBendAuto());
    settings.bisSfBend.store (player.getBendRange());
    // Both modes are stored as the numbers of their enumerators, so renumbering either enum would
    // change what stored settings mean. applySoundFontPlaySettings() reads 1 as crossfade, which
    // therefore has to keep that value for a round trip.
    settings.bisSfPitch.store ((int) player.getPitchMode());
    settings.bisSfXfadeMs.store ((float) player.getCrossfadeMs());
    settings.bisSfBends.store ((int) player.getBendsMode());
}

// Touches neither the sample nor its ranges, so it can run whether or not a sample is loaded. The
// stored numbers go to the setters as they are, with no range check on this side.
void applySamplerEngineSettings (const InstanceSettings& settings, BuiltInSampler& sampler)
{
    sampler.setLevelDb (settings.sampler.bisSmpLevel.load());
    sampler.setOctave (settings.sampler.bisSmpOct.load());
    sampler.setSemitones (settings.sampler.bisSmpSemi.load());
    sampler.setInterpolation (settings.sampler.bisSmpInterp.load());
    sampler.setVoiceMode (settings.sampler.bisSmpVoices.load());
    sampler.setGlideMs (settings.sampler.bisSmpGlide.load());
    // Depth and time are two stored values but go over in one call, so both are loaded together.
    sampler.setDrop (settings.sampler.bisSmpDropSt.load(), settings.sampler.bisSmpDropMs.load());
    sampler.setBendStyle (settings.sampler.bisSmpBend.load());
    // Takes no argument, so the style has to be handed over by setBendStyle() first.
    sampler.applyBendStyle();
    sampler.setAttack (settings.sampler.bisSmpAtk.load());
    sampler.setHold (settings.sampler.bisSmpHold.load());
    sampler.setDecay (settings.sampler.bisSmpDec.load());
    sampler.setSustain (settings.sampler.bisSmpSus.load());
    sampler.setRelease (settings.sampler.bisSmpRel.load());
    sampler.setFilterOn (settings.sampler.bisSmpFiltOn.load());
    sampler.setFilterType (settings.sampler.bisSmpFiltType.load());
    sampler.setFilterCutoff (settings.sampler.bisSmpFiltCut.load());
    sampler.setFilterResonance (settings.sampler.bisSmpFiltRes.load());
    sampler.setFilterDrive (settings.sampler.bisSmpFiltDrv.load());
    sampler.setFilterMix (settings.sampler.bisSmpFiltMix.load());
}

void applySoundFontPlaySettings (const InstanceSettings& settings, SoundFontPlayer& player)
{
    player.setLevelDb (settings.bisSfLevel.load());
    player.setPressureAmount (settings.bisSfPress.load());
    player.setBendAuto (settings.bisSfBendAuto.load());
    player.setBendRange (settings.bisSfBend.load());
    // Any number other than 1 falls back to resample, so an unknown stored mode still gives a
    // valid one.
    player.setPitchMode (settings.bisSfPitch.load() == 1 ? SoundFontPlayer::PitchMode::crossfade
                                                         : SoundFontPlayer::PitchMode::resample);
    player.setCrossfadeMs (settings.bisSfXfadeMs.load());
    // Limited before the cast, so the player is never handed a number outside 0 to 2: a stored -1
    // becomes 0 and a stored 5 becomes 2.
    player.setBendsMode (static_cast<SoundFontPlayer::BendsMode> (juce::jlimit (0, 2, settings.bisSfBends.load())));
}

} // namespace velmora::processor::instrumentsettings
