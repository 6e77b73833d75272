#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <map>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

struct RollContext;

/**
    The markers of notes that carry their own MIDI output channel, at each note's start: a round badge (with the
    channel number once it is large enough) on notes with pitch points or pitch LFOs, a corner flag on plain
    notes. Each channel has its own colour; the markers are solid while the processor has a sound source of its
    own and outlined otherwise. Each look is painted once into a kept picture (per display scale) that every frame
    copies. Painted in the LFO overlay's layer, under the LFO widgets. Message thread only.
*/
class RollChannelBadges
{
public:
    /** Reads the context's notes, view, selection, playback and processor link (which must outlive it). */
    explicit RollChannelBadges (const RollContext& context) noexcept
        : ctx (context)
    {
    }

    /** One marker as last drawn. */
    struct DrawnBadge
    {
        int noteId = -1;
        int channel = 0;
        bool round = false; ///< a round badge (else a corner flag)
        bool numbered = false; ///< the channel number is drawn in it
        bool solid = false;
        juce::Point<float> centre; ///< round badge: its centre; flag: its corner
        float size = 0.0f; ///< round badge: its radius; flag: its side
    };

    /** Draws the markers of every note with its own channel (nothing when no note has one). First the note
        whose design is edited follows the focused note (the primary selection) when that changed.
    */
    void drawChannelBadges (juce::Graphics& g);

    /** A channel's colour: hue ((7 x channel - 7) mod 15) / 15, saturation 0.7, full brightness. */
    static juce::Colour channelColour (int channel);

    /** The colour of text on a channel's colour: dark on bright colours, else white. */
    static juce::Colour channelTextColour (juce::Colour channel);

    /** A round badge's radius for a row height: 0.34 of it, within 4.5..8 px. */
    static float badgeRadius (float rowHeight) noexcept;

    /** The markers the last paint drew, in drawing order. */
    const std::vector<DrawnBadge>& getDrawnBadges() const noexcept { return drawnBadges; }

    /** How many marker pictures are kept (each look at each size and display scale is painted once). */
    std::size_t getKeptPictureCount() const noexcept { return pictures.size(); }

private:
    /** What a marker looks like, and the picture of it painted at a display scale, with where its anchor (a
        badge's centre, a flag's corner) lies in it, in logical pixels.
    */
    struct Look
    {
        int channel = 0;
        bool round = false, solid = false, selected = false, ghost = false;
        float size = 0.0f;
    };
    struct Picture
    {
        juce::Image image;
        juce::Point<float> anchor;
        float scale = 1.0f;
    };

    const Picture& pictureOf (const Look& look, float displayScale);
    static void paintMarker (juce::Graphics& g, const Look& look, juce::Point<float> anchor);

    /** Makes a newly focused note the one whose design is edited. */
    void followFocusedNote();

    const RollContext& ctx;
    int lastFocusedId = -1;
    std::vector<DrawnBadge> drawnBadges;
    std::map<std::uint64_t, Picture> pictures; ///< at most 512; all are dropped when full

    JUCE_DECLARE_NON_COPYABLE (RollChannelBadges)
};

} // namespace velmora::ui
