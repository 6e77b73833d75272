#include "ui/roll/paint/NoteSpriteCache.h"

#include "ui/roll/paint/RollFramePixels.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
size_t bytesOf (int pixels) noexcept { return (size_t) std::max (0, pixels) * 4 + 256; }

/** The hash pictures are shared by: their block's words and their size. */
std::uint64_t hashContent (const NoteSpriteCache::Sprite& sprite) noexcept
{
    std::uint64_t h = 1469598103934665603ull;

    if (sprite.block != nullptr)
    {
        for (const auto word : *sprite.block)
        {
            h ^= word;
            h *= 1099511628211ull;
        }
    }

    return h ^ ((std::uint64_t) sprite.width << 32 | (std::uint64_t) (std::uint32_t) sprite.height);
}
} // namespace

void NoteSpriteCache::beginFrame() noexcept
{
    ++frame;
    paintsThisFrame = 0;
    unsettledThisFrame = 0;

    // Now and then, forget notes that haven't been painted for a long while (deleted or far away)
    if (frame % 256 != 0)
        return;

    for (auto it = blocks.begin(); it != blocks.end();)
        it = it->second.expired() ? blocks.erase (it) : std::next (it);

    for (auto it = entries.begin(); it != entries.end();)
    {
        if (it->second.lastUsed < frame - 1024)
        {
            bytesUsed -= std::min (bytesUsed, it->second.bytes);
            it = entries.erase (it);
            ++changeCount;
        }
        else
        {
            ++it;
        }
    }
}

NoteSpriteCache::Lookup NoteSpriteCache::lookUp (std::int64_t key, const NoteData& note, std::uint64_t context,
                                                 std::uint64_t stamp)
{
    const auto it = entries.find (key);

    if (it == entries.end())
    {
        ++unsettledThisFrame;
        return { nullptr, paintsThisFrame < paintsPerFrame };
    }

    auto& entry = it->second;
    entry.lastUsed = frame;
    const bool same = sameNote (entry, note, stamp);
    entry.stamp = stamp;

    if (same && entry.context == context)
    {
        if (entry.bytes != 0)
            return { &entry.sprite, false };

        if (entry.refused)
            return {};

        ++unsettledThisFrame;
        return { nullptr, paintsThisFrame < paintsPerFrame };
    }

    ++unsettledThisFrame;
    ++changeCount;

    // Changed: remember the note as it is now and wait a frame before painting a picture of it (a change
    // of context alone, as in a zoom, keeps the remembered note)
    bytesUsed -= std::min (bytesUsed, entry.bytes);
    entry.bytes = 0;
    entry.sprite = {};
    entry.context = context;
    entry.refused = false;

    if (! same)
        entry.note = note;

    return {};
}

bool NoteSpriteCache::wantsPicture (std::int64_t key, const NoteData& note, std::uint64_t context,
                                    std::uint64_t stamp) const
{
    const auto it = entries.find (key);

    if (it == entries.end())
        return true;

    const auto& entry = it->second;

    if (! sameNote (entry, note, stamp))
        return false;

    if (entry.context != context)
        return true;

    return entry.bytes == 0 && ! entry.refused;
}

bool NoteSpriteCache::canStore (int pixels)
{
    const auto needed = bytesOf (pixels);

    if (needed > byteBudget / 8)
        return false;

    if (bytesUsed + needed > byteBudget)
        evictUntilFits (needed);

    return bytesUsed + needed <= byteBudget;
}

const NoteSpriteCache::Sprite* NoteSpriteCache::store (std::int64_t key, const NoteData& note, std::uint64_t context,
                                                       Sprite sprite, std::uint64_t stamp)
{
    ++paintsThisFrame;
    ++changeCount;

    if (const auto old = entries.find (key); old != entries.end())
        dropEntry (old);

    shareBlock (sprite);

    // A shared block counts for its share
    const auto shares = (size_t) std::max (1L, sprite.block != nullptr ? sprite.block.use_count() : 1L);
    const auto bytes = std::max ((size_t) 1, sizeof (Sprite) + (sprite.getBytes() - sizeof (Sprite)) / shares);

    if (bytesUsed + bytes > byteBudget)
        return nullptr;

    auto& entry = entries[key];
    entry.note = note;
    entry.context = context;
    entry.stamp = stamp;
    entry.sprite = std::move (sprite);
    entry.lastUsed = frame;
    entry.bytes = bytes;
    bytesUsed += bytes;
    return &entry.sprite;
}

void NoteSpriteCache::shareBlock (Sprite& sprite)
{
    if (sprite.block == nullptr)
        return;

    const auto h = sprite.contentHash != 0 ? sprite.contentHash : hashContent (sprite);

    const auto range = blocks.equal_range (h);

    for (auto it = range.first; it != range.second; ++it)
    {
        if (auto existing = it->second.lock(); existing != nullptr && *existing == *sprite.block)
        {
            sprite.block = std::move (existing);
            return;
        }
    }

    // Forget blocks nobody uses any more before the table outgrows the pictures
    if (blocks.size() > 2 * entries.size() + 1024)
        for (auto it = blocks.begin(); it != blocks.end();)
            it = it->second.expired() ? blocks.erase (it) : std::next (it);

    blocks.emplace (h, sprite.block);
}

void NoteSpriteCache::refuse (std::int64_t key, const NoteData& note, std::uint64_t context, std::uint64_t stamp)
{
    ++changeCount;

    if (const auto it = entries.find (key); it != entries.end())
        dropEntry (it);

    auto& entry = entries[key];
    entry.note = note;
    entry.context = context;
    entry.stamp = stamp;
    entry.lastUsed = frame;
    entry.refused = true;
}

void NoteSpriteCache::clear() noexcept
{
    entries.clear();
    blocks.clear();
    bytesUsed = 0;
    ++changeCount;
}

void NoteSpriteCache::dropEntry (std::unordered_map<std::int64_t, Entry>::iterator it) noexcept
{
    bytesUsed -= std::min (bytesUsed, it->second.bytes);
    entries.erase (it);
    ++changeCount;
}

void NoteSpriteCache::evictUntilFits (size_t bytesNeeded)
{
    // Oldest first; pictures of this frame and the last are on screen (the rest of this frame will ask for
    // the last frame's) and stay
    std::vector<std::pair<std::int64_t, std::int64_t>> candidates;

    for (const auto& [key, entry] : entries)
        if (entry.lastUsed < frame - 1)
            candidates.emplace_back (entry.lastUsed, key);

    std::sort (candidates.begin(), candidates.end());

    // Free a good share at once, so that a busy frame doesn't sort the whole cache for every picture
    const size_t target = byteBudget - std::min (byteBudget, std::max (bytesNeeded, byteBudget / 8));

    for (const auto& candidate : candidates)
    {
        if (bytesUsed <= target)
            break;

        dropEntry (entries.find (candidate.second));
    }
}

//==============================================================================
NoteSpriteCache::Sprite NoteSpriteCache::fromImage (const juce::Image& image, juce::Point<int> offset)
{
    Sprite sprite;
    sprite.offset = offset;
    sprite.width = std::min (image.getWidth(), 65535);
    sprite.height = image.getHeight();

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

    // The three parts are gathered in lists kept per thread and only grown (pictures are made by the thousand
    // in a frame after a zoom), then copied into the block in one go
    thread_local std::vector<std::uint32_t> rowStarts, runs, pixels;
    rowStarts.clear();
    runs.clear();
    pixels.clear();
    rowStarts.reserve ((size_t) sprite.height + 1);

    for (int y = 0; y < sprite.height; ++y)
    {
        rowStarts.push_back ((std::uint32_t) (runs.size() / 2));
        const auto* row = reinterpret_cast<const juce::PixelARGB*> (data.getLinePointer (y));
        int x = 0;

        while (x < sprite.width)
        {
            if (row[x].getAlpha() == 0)
            {
                ++x;
                continue;
            }

            // A run goes to the next fully transparent pixel; it is marked opaque when nothing in it needs
            // blending (mixed runs blend pixel by pixel, so edges don't split a row into many runs)
            const int start = x;
            bool opaque = true;

            while (x < sprite.width && row[x].getAlpha() != 0)
            {
                opaque = opaque && row[x].getAlpha() == 255;
                ++x;
            }

            runs.push_back ((std::uint32_t) start | ((std::uint32_t) (x - start) << 16));
            runs.push_back ((std::uint32_t) pixels.size() | (opaque ? 0x80000000u : 0u));

            for (int i = start; i < x; ++i)
                pixels.push_back (row[i].getNativeARGB());
        }
    }

    rowStarts.push_back ((std::uint32_t) (runs.size() / 2));
    sprite.runCount = (std::uint32_t) (runs.size() / 2);
    auto block = std::make_shared<std::vector<std::uint32_t>>();
    block->reserve (rowStarts.size() + runs.size() + pixels.size());
    block->insert (block->end(), rowStarts.begin(), rowStarts.end());
    block->insert (block->end(), runs.begin(), runs.end());
    block->insert (block->end(), pixels.begin(), pixels.end());
    sprite.block = std::move (block);

    // Hashed where it is made (on the thread that painted it), for the sharing when it is kept
    sprite.contentHash = hashContent (sprite);
    return sprite;
}

bool NoteSpriteCache::touchesEdge (const Sprite& sprite) noexcept
{
    if (sprite.block == nullptr || sprite.runCount == 0)
        return false;

    const auto* rowStarts = sprite.block->data();
    const auto* runs = rowStarts + sprite.height + 1;
    const auto rowHasRuns = [rowStarts] (int r) { return rowStarts[r + 1] > rowStarts[r]; };

    if (rowHasRuns (0) || rowHasRuns (sprite.height - 1))
        return true;

    for (std::uint32_t i = 0; i < sprite.runCount; ++i)
    {
        const auto x = runs[2 * i] & 0xffffu, length = runs[2 * i] >> 16;

        if (x == 0 || (int) (x + length) == sprite.width)
            return true;
    }

    return false;
}

void NoteSpriteCache::blit (const Sprite& sprite, const juce::Image::BitmapData& dest, int x, int y,
                            juce::Rectangle<int> clip) noexcept
{
    if (sprite.block == nullptr || sprite.block->empty())
        return;

    clip = clip.getIntersection ({ 0, 0, dest.width, dest.height });
    const int rowFrom = std::max (0, clip.getY() - y);
    const int rowTo = std::min (sprite.height, clip.getBottom() - y);
    const int left = clip.getX(), right = clip.getRight();

    // The rows of the destination are far apart in memory: ask for all of them at once before touching any
#if defined(__GNUC__)
    {
        const int spanLeft = std::max (x, left) * (int) sizeof (std::uint32_t);
        const int spanRight = (std::min (x + sprite.width, right) - 1) * (int) sizeof (std::uint32_t);

        for (int r = rowFrom; r < rowTo && spanRight >= spanLeft; ++r)
        {
            const auto* line = dest.getLinePointer (y + r);
            __builtin_prefetch (line + spanLeft, 1);
            __builtin_prefetch (line + spanRight, 1);
        }
    }
#endif

    const auto* rowStarts = sprite.block->data();
    const auto* runs = rowStarts + sprite.height + 1;
    const auto* pixels = runs + 2 * (size_t) sprite.runCount;

    for (int r = rowFrom; r < rowTo; ++r)
    {
        auto* line = reinterpret_cast<juce::PixelARGB*> (dest.getLinePointer (y + r));

        for (auto i = rowStarts[r], end = rowStarts[r + 1]; i < end; ++i)
        {
            const auto where = runs[2 * i];
            const auto what = runs[2 * i + 1];
            const int runX = x + (int) (where & 0xffffu);
            const int from = std::max (runX, left);
            const int to = std::min (runX + (int) (where >> 16), right);

            if (from >= to)
                continue;

            const auto* src = pixels + (what & 0x7fffffffu) + (from - runX);
            auto* out = line + from;
            const int count = to - from;

            if ((what & 0x80000000u) != 0)
            {
                // The sprite's opaque runs are the image's own native ARGB words: copied as they are
                std::memcpy (static_cast<void*> (out), src, (size_t) count * sizeof (std::uint32_t));
                continue;
            }

            RollFramePixels::blendRow (src, out, count);
        }
    }
}

} // namespace velmora::ui
