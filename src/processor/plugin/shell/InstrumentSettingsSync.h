#pragma once

#include "processor/ProcessorNamespace.h"

namespace velmora::engine
{
struct InstanceSettings;
class BuiltInSampler;
class SoundFontPlayer;
} // namespace velmora::engine

namespace velmora::processor
{

/** The saved state's fields of the built-in sampler and SoundFont player and the engines that play them.

    The panels change the engines; the state block is written from InstanceSettings. A save first copies what the
    engines hold into the settings, and a restore hands the settings it read to the engines. Message thread only:
    the engines' settings are read and set there.
*/
namespace instrumentsettings
{
/** The sampler's sample file and play settings into the settings it saves (its file only while it holds one). */
void captureSampler (const BuiltInSampler& sampler, InstanceSettings& settings);

/** The SoundFont player's font, preset and play settings into the settings it saves. */
void captureSoundFont (const SoundFontPlayer& player, InstanceSettings& settings);

/** The sampler's engine settings (level, tuning, voices, envelope, filter) as read into the sampler. */
void applySamplerEngineSettings (const InstanceSettings& settings, BuiltInSampler& sampler);

/** The SoundFont player's play settings as read (not the font nor the preset) into the player. */
void applySoundFontPlaySettings (const InstanceSettings& settings, SoundFontPlayer& player);
} // namespace instrumentsettings

} // namespace velmora::processor
