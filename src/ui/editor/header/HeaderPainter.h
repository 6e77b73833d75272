#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

struct EditorHeader;

/** What the window paints itself behind and over its children: the window background, the header strip with the
    soft shadows under its controls (dark headers only), the transport group's backdrop with its separators and
    "active" underlines, the power dot, the wordmark (or the monogram when narrow), the version and edition badge,
    the status word; over the children the output-mode pill's first-run call-out and the window's bevel.

    Everything is in the window's logical units (the window's transform applies the UI scale). Painting reads the
    header's last layout pass and writes back what hit testing and the layout need: the power dot's, the logo's and
    the call-out's rectangles, and the measured ends of the title block and the wordmark. The wordmark is parsed
    and recoloured only when one of its four colours changes; the monogram's paths are parsed once per process.
*/
class HeaderPainter
{
public:
    HeaderPainter();
    ~HeaderPainter();

    /** What painting reads of the processor and the window besides the header's widgets. */
    struct State
    {
        bool outputEnabled = true; ///< the processor's "outputEnabled"
        bool dotHovered = false;
        bool ownPlaying = false; ///< the processor's own playback runs
        bool hostPlaying = false; ///< the host's transport plays
        bool timelineScope = false; ///< the play scope is the song and the arrangement holds a clip
        bool plainWithoutPlaylist = false; ///< the playlist is hidden and the arrangement is plain
        bool standalone = false;
        bool voiceOn = false; ///< voice input is on
        bool micRed = false; ///< the mic button's red state (voice takes record on play)
        bool recordArmed = false;
        bool metronomeOn = false;
        bool loopOn = false;
        int countInBeatsLeft = -1; ///< beats of the roll's count-in still to come, -1 while none runs
        juce::Rectangle<int> pillBounds; ///< the output-mode pill, in the window's coordinates
    };

    /** The status word, its colour and whether the TIMELINE / PATTERN suffix was kept (before shortStatus). */
    struct StatusWord
    {
        juce::String text;
        juce::Colour colour;
        bool suffixKept = false;
    };

    static StatusWord makeStatusWord (const State& state, bool shortStatus, bool lightHeader);

    /** The window behind its children: background, header strip, shadows, transport backdrop and underlines, power
        dot, wordmark or monogram, title block and status word (to the header scope when it shows).
    */
    void paintHeader (juce::Graphics& g, int width, int height, EditorHeader& header, const State& state);

    /** The first-run call-out beside the output-mode pill: drawn when `allowed` (the setting is off, page 0, no
        overlay, no lesson) and the room between the logo and the pill is at least 125; else its rectangles are
        emptied.
    */
    void paintPillCallout (juce::Graphics& g, const State& state, bool allowed);

    /** The card's rectangle for a pill and the logo's right edge: empty when less than 125 is free. */
    static juce::Rectangle<float> computeCalloutArea (juce::Rectangle<int> pill, float logoRight);

    /** The body text of the call-out: the first of the four that fits the width, else the shortest. */
    static juce::String chooseCalloutBody (float width);

    /** The window's 1-pixel bevel around its whole area. */
    static void paintBevel (juce::Graphics& g, int width, int height);

    /** A light header is one whose top-bar colour's brightness is above 0.5. */
    static bool isLightHeader();

    /** The power dot's hit area: its rectangle grown by 4 on every side. */
    juce::Rectangle<float> getPowerDotHitArea() const noexcept { return powerDotArea.expanded (4.0f); }

    // What painting writes back
    juce::Rectangle<float> powerDotArea; ///< (12, K - 4.5, 9, 9)
    juce::Rectangle<float> logoArea; ///< empty when no wordmark or monogram is drawn
    juce::Rectangle<float> calloutArea, calloutCloseArea; ///< empty when the call-out is not drawn
    float titleEnd = 0.0f, logoEnd = 30.0f;
    bool suffixKept = false;
    juce::String statusText; ///< the status word as the last paint showed it
    juce::String versionText; ///< the version the last paint showed; empty when the title block was left out
    bool outputEnabledAtPaint = true; ///< the processor's flag as the dot last showed it

    /** How many times the wordmark was parsed and recoloured (a change of its colours rebuilds it). */
    int getWordmarkBuildCount() const noexcept { return wordmarkBuilds; }

    /** The embedded artwork: the wordmark's vector document (2172 x 724) and the monogram's two paths. */
    static const char* getWordmarkSvg() noexcept;
    static const char* getMonogramPathData (int index) noexcept;

private:
    void paintShadows (juce::Graphics& g, const EditorHeader& header, juce::Rectangle<int> pill);
    void paintTransportGroup (juce::Graphics& g, const EditorHeader& header, const State& state, bool lightHeader);
    void paintPowerDot (juce::Graphics& g, float k, const State& state, bool lightHeader);
    void paintLogo (juce::Graphics& g, float k, const EditorHeader& header, juce::Colour o, juce::Colour p,
                    juce::Colour q);
    void paintTitle (juce::Graphics& g, float k, const EditorHeader& header, const State& state, bool lightHeader,
                     juce::Colour o, juce::Colour q);
    void paintStatus (juce::Graphics& g, float k, EditorHeader& header, const State& state, bool lightHeader,
                      juce::Colour stripTop, juce::Colour stripBottom);
    void rebuildWordmarkIfNeeded (juce::Colour o, juce::Colour p, juce::Colour q, juce::Colour topBar);

    std::unique_ptr<juce::Drawable> wordmark;
    std::uint32_t wordmarkColours[4] {};
    int wordmarkBuilds = 0;

    JUCE_DECLARE_NON_COPYABLE (HeaderPainter)
};

} // namespace velmora::ui
