#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/io/MidiExportScope.h"
#include "ui/roll/canvas/RollContext.h"

#include <array>
#include <functional>
#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollHover;
class RollLoop;
class RollMidiExport;

/** The main editor's audio render settings, which the export panel reads and writes in place (it never owns
    them). Null until the editor binds them.
*/
struct ExportRenderSettings
{
    double* sampleRate = nullptr; ///< 44100, 48000 or 96000
    int* bitDepth = nullptr; ///< 16, 24 or 32 (32-bit float)
    bool* flac = nullptr;
    bool* normalise = nullptr; ///< peak normalised to -1 dBFS
    bool* includeEffects = nullptr;
    int* range = nullptr; ///< 0 all, 1 loop, 2 selection
    double* tailSeconds = nullptr; ///< 0 .. 10 in steps of 0.5

    bool isBound() const noexcept
    {
        return sampleRate != nullptr && bitDepth != nullptr && flac != nullptr && normalise != nullptr
               && includeEffects != nullptr && range != nullptr && tailSeconds != nullptr;
    }
};

/** Where the export panel's controls were drawn by the last paint; an area not drawn is empty. */
struct ExportPanelAreas
{
    using Area = juce::Rectangle<float>;

    Area close;
    std::array<Area, 3> tabs;

    // MIDI page
    std::array<Area, 5> formatCards;
    std::array<Area, 4> rangeSegments;
    Area bendMinus, bendPlus;
    std::array<Area, 3> expressionChips; ///< PRESSURE, SLIDE, PAN
    Area oneTrackRow, dragChip, exportButton;

    // AUDIO page: segment j of row r at 3 r + j
    std::array<Area, 12> audioSegments;
    Area tailMinus, tailPlus, normaliseRow, effectsRow, renderButton;

    // SCRIVET page
    Area cancelButton, saveButton;

    /** Empties every area of the MIDI page. */
    void clearMidi() noexcept;
};

/** The pages of the export panel. */
enum class ExportPage
{
    midi = 0,
    audio = 1,
    scrivet = 2
};

/** The roll's Export panel: a modal card over the whole canvas with the MIDI, AUDIO and SCRIVET pages. A child of
    the canvas while it is open, hidden from the framework's own paint and mouse passes: the canvas paints it in its
    layer order (over the toast, under the file drop overlay) and hands it every press, move, drag and release while
    it is open, before any part of the canvas sees them. Message thread only.
*/
class RollExportPanel final : public juce::Component
{
public:
    /** Reads the context's notes, selection and playback, repaints and sets the cursor through its services. It
        covers the roll (a child of it while open), reads the format, the ranges and the processor's values from
        the MIDI export, which writes the file of a drag-out, the song's length from the loop and shows its hints
        on the hover's hint line; all must outlive it.
    */
    RollExportPanel (const RollContext& context, juce::Component& roll, const RollMidiExport& midiExport,
                     const RollLoop& loop, RollHover& hover);

    bool exportPanelOpen() const noexcept { return panelOpen; }

    /** Opens the panel on a page (the page it was closed on when none is given). */
    void open (std::optional<ExportPage> page = std::nullopt);

    /** Closes the panel; the page and all settings stay for the next opening. */
    void close();

    ExportPage exportPage() const noexcept { return page; }

    /** Paints the panel over the whole roll (the panel covers the canvas); the roll's paint calls it while the
        panel is open.
    */
    void drawExportModal (juce::Graphics& g);

    /** The panel's rectangle for the current page, in whole pixels. */
    juce::Rectangle<float> getExportPanelBounds() const;

    /** Whether a render is possible: the processor exists and an instrument can play the notes. */
    bool canRenderAudio() const;

    /** Whether a render range (0 all, 1 loop, 2 selection) can be rendered now. */
    bool isRenderRangeAvailable (int range) const;

    // The roll's pointer handlers hand their events here while the panel is open
    void press (juce::Point<float> p);
    void move (juce::Point<float> p);
    void drag (juce::Point<float> down, juce::Point<float> now);
    void release() noexcept { dragOutStarted = false; }

    /** The chip's summary line (count, format, range), shortened until it fits the width. */
    juce::String dragChipSummary (float width) const;

    const ExportPanelAreas& getAreas() const noexcept { return areas; }

    /** -1, or the range whose hint the MIDI page shows. */
    int getMidiRangeHint() const noexcept { return midiRangeHint; }
    /** True from a drag that left the chip until the release. */
    bool isDragOutStarted() const noexcept { return dragOutStarted; }

    ExportRenderSettings renderSettings;
    std::function<juce::String()> renderSummary; ///< one line on the render (duration, size); may be unset
    std::function<void (int)> onExportMidiFile; ///< export to a file in the format 0..4
    std::function<void()> onRenderAudio;
    std::function<void()> onSaveScrivetAs;
    std::function<bool()> instrumentReady; ///< a hosted plug-in is ready or a built-in instrument plays

private:
    /** The MIDI page's content (x, y, w of the rectangle; no height): paints it with a context, measures it
        without; writes its hit areas to the store when given. Format -1 is the effective format. Returns the
        height used.
    */
    float drawMidiExportOptions (juce::Graphics* g, juce::Rectangle<float> content, ExportPanelAreas* store,
                                 int format) const;

    /** The drag-out chip in its area. */
    void drawMidiDragChip (juce::Graphics& g, juce::Rectangle<float> chip) const;

    /** The AUDIO page's content, as drawMidiExportOptions; 0 and nothing drawn while the settings are unbound. */
    float drawAudioExportOptions (juce::Graphics* g, juce::Rectangle<float> content, ExportPanelAreas* store) const;

    void pressMidiPage (juce::Point<float> p);
    void pressAudioPage (juce::Point<float> p);
    bool overAnyControl (juce::Point<float> p) const;

    const RollContext ctx;
    juce::Component& surface;
    const RollMidiExport& midiExport;
    const RollLoop& loop;
    RollHover& hover;
    bool panelOpen = false;
    ExportPage page = ExportPage::midi;
    ExportPanelAreas areas;
    juce::Point<float> pointer { -1.0e6f, -1.0e6f };
    juce::Point<float> pressPoint;
    int midiRangeHint = -1;
    bool dragChipHovered = false;
    bool dragOutStarted = false;

    JUCE_DECLARE_NON_COPYABLE (RollExportPanel)
};

} // namespace velmora::ui
