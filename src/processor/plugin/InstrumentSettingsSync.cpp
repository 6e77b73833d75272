/*
 * Moves instrument state between the live sampler or SoundFont player and the atomic fields of
 * InstanceSettings. The capture functions read an instrument into the settings; the apply
 * functions send play settings back the other way. The two directions are not symmetrical:
 * capturing also records file paths, the sampler's root note and ranges, and the SoundFont preset,
 * while applying leaves all of those alone. Code that restores an instrument must therefore load
 * its file and set those values separately.
 */
#include "processor/plugin/InstrumentSettingsSync.h"

#include "engine/instruments/BuiltInSampler.h"
#include "engine/instruments/SoundFontPlayer.h"
#include "engine/notes/InstanceSettings.h"

namespace velmora::processor::instrumentsettings
{

void captureSampler (const BuiltInSampler& sampler, InstanceSettings& settings)
{
    // The caller takes no settings while a read's sample still loads, so an empty sampler saves no file; its ranges
    // travel with a sample only.
    if (sampler.getSample() == nullptr || sampler.getSampleFile() == juce::File())
    {
        // An empty path marks the sampler as having no file. The root, loop and range fields keep
        // their earlier values, so they mean something only when the path is set.
        settings.setText (&InstanceSettings::bisSmpFile, {});
    }
    else
    {
        // The full path is stored with the root, loop and play range that belong to this sample,
        // so the group stays consistent.
        settings.setText (&InstanceSettings::bisSmpFile, sampler.getSampleFile().getFullPathName());
        settings.bisSmpRoot.store (sampler.getRootNote());
        settings.bisSmpLoopMode.store (sampler.getLoopMode());
        settings.bisSmpLoopStart.store (sampler.getLoopStart());
        settings.bisSmpLoopEnd.store (sampler.getLoopEnd());
        settings.bisSmpStart.store (sampler.getPlayStart());
        settings.bisSmpEnd.store (sampler.getPlayEnd());
        settings.bisSmpXfade.store (sampler.getLoopCrossfade());
    }

    // These settings shape how the sampler plays rather than what it plays, so they are captured
    // even when no sample is loaded.
    settings.bisSmpOct.store (sampler.getSettings().getOctave());
    settings.bisSmpSemi.store (sampler.getSettings().getSemitones());
    settings.bisSmpLevel.store (sampler.getSettings().getLevelDb());
    settings.bisSmpInterp.store (sampler.getSettings().getInterpolation());
    settings.bisSmpVoices.store (sampler.getSettings().getVoiceMode());
    settings.bisSmpGlide.store (sampler.getSettings().getGlideMs());
    settings.bisSmpDropSt.store (sampler.getSettings().getDropSemitones());
    settings.bisSmpDropMs.store (sampler.getSettings().getDropMs());
    settings.bisSmpBend.store (sampler.getSettings().getBendStyle());
    settings.bisSmpAtk.store (sampler.getSettings().getAttack());
    settings.bisSmpHold.store (sampler.getSettings().getHold());
    settings.bisSmpDec.store (sampler.getSettings().getDecay());
    settings.bisSmpSus.store (sampler.getSettings().getSustain());
    settings.bisSmpRel.store (sampler.getSettings().getRelease());
    settings.bisSmpFiltOn.store (sampler.getSettings().getFilterOn());
    settings.bisSmpFiltType.store (sampler.getSettings().getFilterType());
    settings.bisSmpFiltCut.store (sampler.getSettings().getFilterCutoff());
    settings.bisSmpFiltRes.store (sampler.getSettings().getFilterResonance());
    settings.bisSmpFiltDrv.store (sampler.getSettings().getFilterDrive());
    settings.bisSmpFiltMix.store (sampler.getSettings().getFilterMix());
}

void captureSoundFont (const SoundFontPlayer& player, InstanceSettings& settings)
{
    // The preset is only meaningful together with this file, so both are captured in the same
    // call.
    settings.setText (&InstanceSettings::bisSfFile, player.getFilePath());
    settings.bisSfPreset.store (player.getSelectedPreset());
    settings.bisSfLevel.store ((float) player.getLevelDb());
    settings.bisSfPress.store ((float) player.getPressureAmount());
    settings.bisSfBendAuto.store (player.getBendAuto());
    settings.bisSfBend.store (player.getBendRange());
    // The pitch mode is stored as a plain integer; applySoundFontPlaySettings turns 1 back into
    // crossfade and other numbers into resample.
    settings.bisSfPitch.store ((int) player.getPitchMode());
    settings.bisSfXfadeMs.store ((float) player.getCrossfadeMs());
    settings.bisSfBends.store ((int) player.getBendsMode());
}

// Root note, loop and play range are not sent, because they belong to the sample file, which is
// not loaded here.
void applySamplerEngineSettings (const InstanceSettings& settings, BuiltInSampler& sampler)
{
    sampler.setLevelDb (settings.bisSmpLevel.load());
    sampler.setOctave (settings.bisSmpOct.load());
    sampler.setSemitones (settings.bisSmpSemi.load());
    sampler.setInterpolation (settings.bisSmpInterp.load());
    sampler.setVoiceMode (settings.bisSmpVoices.load());
    sampler.setGlideMs (settings.bisSmpGlide.load());
    // Drop distance and drop time go in through one call, unlike the other settings, which have a
    // setter each.
    sampler.setDrop (settings.bisSmpDropSt.load(), settings.bisSmpDropMs.load());
    sampler.setBendStyle (settings.bisSmpBend.load());
    // The style is applied after it has been set, so this call has to stay behind setBendStyle.
    sampler.applyBendStyle();
    sampler.setAttack (settings.bisSmpAtk.load());
    sampler.setHold (settings.bisSmpHold.load());
    sampler.setDecay (settings.bisSmpDec.load());
    sampler.setSustain (settings.bisSmpSus.load());
    sampler.setRelease (settings.bisSmpRel.load());
    sampler.setFilterOn (settings.bisSmpFiltOn.load());
    sampler.setFilterType (settings.bisSmpFiltType.load());
    sampler.setFilterCutoff (settings.bisSmpFiltCut.load());
    sampler.setFilterResonance (settings.bisSmpFiltRes.load());
    sampler.setFilterDrive (settings.bisSmpFiltDrv.load());
    sampler.setFilterMix (settings.bisSmpFiltMix.load());
}

// Neither the file nor the preset is touched, so calling this on a player changes its play
// settings without reloading anything.
void applySoundFontPlaySettings (const InstanceSettings& settings, SoundFontPlayer& player)
{
    player.setLevelDb (settings.bisSfLevel.load());
    player.setPressureAmount (settings.bisSfPress.load());
    player.setBendAuto (settings.bisSfBendAuto.load());
    player.setBendRange (settings.bisSfBend.load());
    // Comparing with 1 instead of casting means an unknown stored number falls back to resample.
    player.setPitchMode (settings.bisSfPitch.load() == 1 ? SoundFontPlayer::PitchMode::crossfade
                                                         : SoundFontPlayer::PitchMode::resample);
    player.setCrossfadeMs (settings.bisSfXfadeMs.load());
    // The number is limited before the cast so that the enum receives 0 to 2: a stored 7 becomes 2
    // and a stored -1 becomes 0.
    player.setBendsMode (static_cast<SoundFontPlayer::BendsMode> (juce::jlimit (0, 2, settings.bisSfBends.load())));
}

} // namespace velmora::processor::instrumentsettings
