#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/panels/RollPanelComponent.h"

#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollOpenPanels;
class RollPlayback;

namespace canvaspanel
{
struct SharedScroll;
} // namespace canvaspanel

/**
    "PLAYBACK SETTINGS": where the edited pattern sits on the host's timeline ("Start at bar", the host bar at
    which the pattern's beat 0 plays; fractions allowed) and how often it plays ("Loop count"; 0 or empty plays
    endlessly). The values change only by APPLY; the editor's timer copies them into the processor's
    "loopStartBar" and "loopCount", which the Scrivet saves.

    The start bar is the roll playback's start bar (the ruler and the grid number bars from it). The panel's component
    paints it and takes its presses, moves and wheels; the two fields are child text editors of the roll over it
    while the panel is open. Message thread only.
*/
class RollPlaybackSettings
{
public:
    /** The panel's component: a child of the roll while the panel is open. */
    RollPanelComponent& getPanelComponent() noexcept { return panelView; }

    struct HitAreas
    {
        juce::Rectangle<float> panel, closeBox, startBarBox, loopCountBox, cancel, apply;
    };

    RollPlaybackSettings (RollOpenPanels& openPanels, RollPlayback& playback, juce::Component& owner,
                          canvaspanel::SharedScroll& scroll);
    ~RollPlaybackSettings();

    double playStartBar() const noexcept;
    double playLoopCount() const noexcept { return loopPasses; }

    /** The processor's values (a restored state, the editor's start): a start bar below 1 or not finite reads as
        1, a loop count below 1 as 0 (endless).
    */
    void setPlaybackValues (double startBar, double loopCount) noexcept;

    bool playbackSettingsOpen() const noexcept;

    /** Opens the panel: creates the fields when missing and writes the start bar with 2 decimals, the loop count
        as "∞" (0), the whole number, or 2 decimals.
    */
    void openPlaybackSettings();

    /** Closes the panel, applying the fields first when apply is true: a start bar of 1 or more is taken (else
        the old one stays and the status line says why); an empty loop count or one below 1 becomes 0 (endless).
    */
    void closePlaybackSettings (bool apply);

    /** Paints the panel over a roll of the given size and places the two fields over their boxes. */
    void drawPlaybackSettingsModal (juce::Graphics& g, juce::Rectangle<float> roll, juce::Colour accent,
                                    juce::Point<float> pointer);

    /** A press while open: close box and CANCEL close, APPLY applies and closes, outside closes. */
    void press (juce::Point<float> p);

    /** The wheel scrolls the panel (the shared offset - 60 x delta, not below 0). */
    void wheel (float deltaY) noexcept;

    bool isOverControl (juce::Point<float> p) const noexcept;

    const HitAreas& getHitAreas() const noexcept { return areas; }
    juce::TextEditor* getStartBarField() const noexcept { return startBarField.get(); }
    juce::TextEditor* getLoopCountField() const noexcept { return loopCountField.get(); }

    /** The status line of the roll (a refused start bar). */
    std::function<void (const juce::String&, int)> showStatusMessage;

    /** The loop count's text in the field: "∞" for 0 or less, the whole number, else 2 decimals. */
    static juce::String formatLoopCount (double count);

private:
    RollOpenPanels& panels;
    RollPanelView<RollPlaybackSettings> panelView { "Playback Settings" };
    RollPlayback& rollPlayback;
    juce::Component& fieldOwner;
    canvaspanel::SharedScroll& sharedScroll;
    double loopPasses = 0.0; ///< passes of the pattern's range; 0 endless
    std::unique_ptr<juce::TextEditor> startBarField, loopCountField;
    HitAreas areas;
};

} // namespace velmora::ui
