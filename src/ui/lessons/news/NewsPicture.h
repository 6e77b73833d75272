#pragma once

#include <juce_graphics/juce_graphics.h>

#include "engine/news/NewsFeed.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The longest side of a news picture that is decoded; a larger announced size is refused before decoding. */
constexpr int maxNewsPictureSide = 4096;

/** A news picture's bytes decoded: a null image unless they hold at most 2 MiB of a picture (PNG, JPEG or GIF)
    whose sides are 1 to maxNewsPictureSide pixels. The size is checked before any decoder sees the bytes. Keeps no
    state: any thread.
*/
juce::Image decodeNewsPicture (const juce::MemoryBlock& bytes);

/** The entry's picture, null when it has none or its bytes do not decode. Each picture's bytes are decoded once
    and the image is shared while any entry holds them. Any thread.
*/
juce::Image getNewsPicture (const engine::NewsEntry& entry);

} // namespace velmora::ui
