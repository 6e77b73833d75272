#pragma once

#include "model/notes/types/NoteData.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Pictures of single notes, painted once and then copied frame after frame while the note and the look
    around it stay the same.

    An entry is found by a key (the note's id and its paint pass) and is only used when a full copy of the
    note compares equal and the caller's context value (view, theme, selection state) matches, so no field
    of a note can be left out of a key by mistake. The cache keeps to a byte budget by dropping what was
    used longest ago (never a picture of the current frame), and limits how many new pictures one frame
    may paint, so a zoom gesture that changes every note doesn't stall a frame on painting pictures it
    can't keep.
*/
class NoteSpriteCache
{
public:
    /** A picture kept as runs of visible pixels, in one block of memory: transparent pixels cost neither
        memory nor time, and fully opaque runs are copied rather than blended.

        The block holds, in order: for each row the index of its first run (height + 1 entries), then two
        words per run (x | length << 16, and the run's first pixel | 0x80000000 when it is opaque), then the
        premultiplied pixels of all runs. Notes that look alike (same length, colour and state) share one
        block, which keeps both the memory and the pixels read per frame small.
    */
    struct Sprite
    {
        juce::Point<int> offset; ///< the picture's top-left from the note's whole-pixel origin
        int width = 0, height = 0;
        std::uint32_t runCount = 0;
        std::shared_ptr<const std::vector<std::uint32_t>> block; ///< shared by pictures that look the same
        bool hasLabel = false; ///< the note's label is part of the picture
        std::uint64_t contentHash = 0; ///< of the block and the size, made with the block (0: not made)

        size_t getBytes() const noexcept
        {
            return (block != nullptr ? block->size() * sizeof (std::uint32_t) : 0) + sizeof (Sprite);
        }
    };

    /** Makes a sprite from a painted ARGB image (premultiplied, as juce::Graphics paints it). */
    static Sprite fromImage (const juce::Image& image, juce::Point<int> offset);

    /** True when a visible pixel lies on the picture's outer edge (something may have been cut off there). */
    static bool touchesEdge (const Sprite& sprite) noexcept;

    /** Paints a sprite over dest (ARGB, premultiplied) with its top-left at (x, y), inside clip. */
    static void blit (const Sprite& sprite, const juce::Image::BitmapData& dest, int x, int y,
                      juce::Rectangle<int> clip) noexcept;

    /** Starts a frame: pictures used from now on are this frame's, and the painting allowance is refilled. */
    void beginFrame() noexcept;

    /** What to do for one note: copy sprite when one is kept, else paint a picture when paint is set, else
        paint the note directly.
    */
    struct Lookup
    {
        const Sprite* sprite = nullptr;
        bool paint = false;
    };

    /** Looks up the picture of key for this note and context. A note that differs from the one its picture
        was painted from is remembered and painted directly for this frame; it gets a new picture once it
        stays the same for a frame (a note that changes every frame, as in a drag, is never pictured).

        stamp, when not 0, is the caller's word that the note is the same as the last one seen under key with
        that stamp (as a notes version and the note's place in its list): the copies are then not compared.
    */
    Lookup lookUp (std::int64_t key, const NoteData& note, std::uint64_t context, std::uint64_t stamp = 0);

    /** True when a picture of key for this note and context would be worth painting now, ahead of the
        note's lookUp: none is kept for it, it wasn't refused, and the note is the one last seen under key
        (a changed note waits for a frame, as in lookUp; a changed context alone doesn't). Changes nothing.
    */
    bool wantsPicture (std::int64_t key, const NoteData& note, std::uint64_t context, std::uint64_t stamp = 0) const;

    /** True when a picture of this many pixels may be kept now (frees old pictures if needed). */
    bool canStore (int pixels);

    /** Keeps a picture painted for key; returns it (nullptr when it could not be kept). */
    const Sprite* store (std::int64_t key, const NoteData& note, std::uint64_t context, Sprite sprite,
                         std::uint64_t stamp = 0);

    /** Marks key as not to be pictured while the note and context stay as they are (its picture couldn't
        be painted whole): the note is painted directly without trying again every frame.
    */
    void refuse (std::int64_t key, const NoteData& note, std::uint64_t context, std::uint64_t stamp = 0);

    void clear() noexcept;

    void setByteBudget (size_t bytes) noexcept { byteBudget = bytes; }
    void setPaintsPerFrame (int count) noexcept { paintsPerFrame = count; }

    size_t getBytesUsed() const noexcept { return bytesUsed; }
    size_t size() const noexcept { return entries.size(); }
    int getPaintsThisFrame() const noexcept { return paintsThisFrame; }

    /** How many of this frame's look-ups found no kept picture for a note that wasn't refused: such a note gets
        a picture in a later frame (0 when every note asked for was settled).
    */
    int getUnsettledThisFrame() const noexcept { return unsettledThisFrame; }

    /** Moves on whenever a picture is kept, dropped, refused or forgotten, or a note's entry changes: while it
        stays, every look-up answers as it did.
    */
    std::uint64_t getChangeCount() const noexcept { return changeCount; }

private:
    struct Entry
    {
        NoteData note;
        std::uint64_t context = 0;
        std::uint64_t stamp = 0; ///< the stamp under which note was last seen (0: none)
        Sprite sprite;
        std::int64_t lastUsed = 0;
        size_t bytes = 0;
        bool refused = false;
    };

    std::unordered_map<std::int64_t, Entry> entries;
    size_t bytesUsed = 0;
    size_t byteBudget = (size_t) 64 * 1024 * 1024;
    int paintsPerFrame = 600;
    int paintsThisFrame = 0;
    int unsettledThisFrame = 0;
    std::int64_t frame = 0;
    std::uint64_t changeCount = 0;

    /** Blocks by the hash of their content, for sharing. */
    std::unordered_multimap<std::uint64_t, std::weak_ptr<const std::vector<std::uint32_t>>> blocks;

    void shareBlock (Sprite& sprite);
    void dropEntry (std::unordered_map<std::int64_t, Entry>::iterator it) noexcept;
    void evictUntilFits (size_t bytesNeeded);

    static bool sameNote (const Entry& entry, const NoteData& note, std::uint64_t stamp)
    {
        return (stamp != 0 && entry.stamp == stamp) || entry.note == note;
    }
};

} // namespace velmora::ui
