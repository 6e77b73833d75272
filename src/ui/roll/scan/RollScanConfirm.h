#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/panels/RollPanelComponent.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class RollHost;
} // namespace velmora::processor

namespace velmora::ui
{

class RollOpenPanels;
class RollScan;

/** Seconds as minutes and tenths: 65.3 gives "1:05.3", 0 (and anything negative) "0:00.0". */
juce::String formatMinutesSeconds (double seconds);

/** The audio's own tempo as a file name gives it ("Groove 128bpm take2" 128, "song_95_final" 95, "120.5 bpm"
    120.5), 0 when it gives none. The name is lower-cased and walked by runs of digits and dots: a run followed
    (after spaces) by "bpm" with a value of 40 to 300 wins at once; otherwise the first run that starts a word,
    has a whole part of two or three digits not starting with 0, lies within 60 to 200 and is not followed by a
    letter (unless that is "bpm") is the guess.
*/
double guessBpmFromFileName (const juce::String& name);

/** What a waveform read gives: the bins' peaks over the whole file and its length (0 when nothing was read). */
struct ScanWaveformResult
{
    std::vector<float> peaks;
    double duration = 0.0;
    bool superseded = false; ///< a newer load took over before the read ended; the rest is incomplete
};

/** Reads the file for its waveform: binCount peak bins, each the largest absolute sample of any channel over its
    share of the file, read in blocks of 65536 frames into one buffer. Between blocks it stops as soon as
    currentLoad no longer holds loadId (a newer opening took over). An unreadable file gives zero bins and
    duration 0. With progress, the share of the file read so far (0 to 1) is stored there after each block. Any
    thread.
*/
ScanWaveformResult readScanWaveformPeaks (const juce::File& file, int loadId, const std::atomic<int>& currentLoad,
                                          int binCount = 600, std::atomic<float>* progress = nullptr);

/**
    The Scan Audio card: the modal card over the roll that comes up when an audio file is brought to the roll (a
    file chosen from a menu, or dropped on it). It shows the file's waveform and lets the user pick the section to
    scan, type the audio's tempo, pick the channel, the analysis detail, whether the scan adds a layer or replaces
    the active one, whether the Standalone's transport takes the audio's tempo and whether the scan is converted to
    notes; Scan adds the layer through the roll's RollScan, Cancel drops the file.

    The card is drawn whole on each paint, which records every control's rectangle; the roll's press, drag,
    release, double-click and hover handlers ask it while it is open. The only child component is the Audio BPM
    field. The waveform is read on a short-lived thread of its own; its result is applied only while its load is
    still the current one, and a superseded read stops at its next block. While it reads, a progress bar in the
    waveform box shows how much of the file is read, repainted by the card's own timer; Cancel or Escape stop the
    read along with the card. Message thread only.
*/
class RollScanConfirm : private juce::Timer
{
public:
    /** The panel's component: a child of the roll while the panel is open. */
    RollPanelComponent& getPanelComponent() noexcept { return panelView; }

    /** The rectangles of the card's controls, written by each paint. */
    struct Hits
    {
        juce::Rectangle<float> panel, scan, cancel, matchSwitch, waveform;
        juce::Rectangle<float> bpmEntry; ///< the Audio BPM entry's box, which the field sits in
        std::array<juce::Rectangle<float>, 3> convert, channel;
        std::array<juce::Rectangle<float>, 6> detail;
        std::array<juce::Rectangle<float>, 2> addAs;
    };

    /** The detail code each of the six detail buttons ("512", "1K", "2K", "4K", "8K", "BLND") stores. */
    static constexpr std::array<int, 6> detailCodes { 4, 0, 1, 2, 3, 5 };
    static constexpr int peakBinCount = 600;

    /** owner is the roll: it paints the card, takes the BPM field as its child and is repainted. */
    RollScanConfirm (RollScan& scan, RollOpenPanels& openPanels, juce::Component& owner, RollHost* const& rollHost);
    ~RollScanConfirm() override;

    bool isOpen() const noexcept { return scanConfirmOpen; }

    /** Opens the card for the file: starts its waveform read, resets the choices (the convert mode stays), takes
        the detail of the active layer's analyser (2K without one), makes a new BPM field and fills it from the
        file name's tempo, which also switches the tempo match on.
    */
    void openScanConfirm (const juce::String& path);

    /** Starts reading the file for the waveform under a new load id; an earlier read stops and is ignored. */
    void loadScanConfirmWaveform (const juce::String& path);

    /** Paints the card centred over roll, at the UI scale; withMatchRow shows "Match project tempo". */
    void drawScanConfirmModal (juce::Graphics& g, juce::Rectangle<float> roll, juce::Colour accent, float uiScale,
                               bool withMatchRow);

    /** Closes the card; with scan, adds the file as a scan layer with the chosen section, tempo, channel and
        detail (nothing without a layer list, or for an empty path or a folder).
    */
    void closeScanConfirm (bool scan);

    /** A left press while the card is open (its controls in order; outside the card cancels). */
    void press (juce::Point<float> p, float uiScale);
    /** Continues a section drag; false when none runs. */
    bool drag (float x);
    void release() noexcept { scanConfirmDragMode = 0; }
    /** A double click in the waveform box resets the section to the whole file; false elsewhere. */
    bool doubleClick (juce::Point<float> p);
    /** The cursor over p while the card is open. */
    juce::MouseCursor::StandardCursorType cursorAt (juce::Point<float> p, float uiScale) const;

    /** The roll runs in the Standalone, whose own transport the tempo match sets (in a host it has no row). */
    bool runsStandalone() const;
    /** "Replace active" can be chosen: the roll has its layer list and one of its layers is active. */
    bool canReplaceActive() const;
    /** The card's height for that many 44-pixel rows at the UI scale. */
    static float cardHeight (int rows, float uiScale) noexcept { return (338.0f + 44.0f * (float) rows) * uiScale; }

    const Hits& getHits() const noexcept { return scanConfirmHits; }
    juce::TextEditor* getBpmField() const noexcept { return scanConfirmBpmField.get(); }
    /** The load id the reader thread compares its own with. */
    int getCurrentLoadId() const noexcept { return currentLoad->load(); }
    /** The latest waveform read is still running on its thread (it may already be superseded). */
    bool isWaveformReadRunning() const noexcept { return waveformRead != nullptr && ! waveformRead->ended.load(); }
    /** The share of the file the latest waveform read got through (0 to 1; 0 before any read). */
    float getWaveformReadProgress() const noexcept
    {
        return waveformRead != nullptr ? waveformRead->progress.load() : 0.0f;
    }

    // The card's state (message thread; none of it is saved)
    bool scanConfirmOpen = false;
    juce::String scanConfirmPath;
    int scanConfirmLoadId = 0;
    std::vector<float> scanConfirmPeaks;
    double scanConfirmDuration = 0.0;
    double scanConfirmSectionStart = 0.0, scanConfirmSectionEnd = 0.0;
    int scanConfirmDragMode = 0; ///< 0 none, 1 start handle, 2 end handle, 3 whole section
    float scanConfirmGrabOffset = 0.0f; ///< press x minus the section start's x while the section moves
    bool scanConfirmMatchTempo = false;
    bool scanConfirmNewLayer = true;
    int scanConfirmChannel = 0; ///< 0 Mono, 1 Left, 2 Right
    int scanConfirmDetail = 1; ///< the analyser's detail code (detailCodes)
    int scanConfirmConvertMode = 2; ///< 0 Off, 1 Melody, 2 Polyphonic; kept between openings

private:
    /** One waveform read as its thread reports it: the share read, and its end (after its result is posted). */
    struct WaveformRead
    {
        std::atomic<float> progress { 0.0f };
        std::atomic<bool> ended { false };
    };

    void timerCallback() override;
    void applyWaveform (int loadId, ScanWaveformResult read);
    bool hasWaveform() const noexcept { return scanConfirmDuration > 0.0 && ! scanConfirmPeaks.empty(); }
    float xOfSeconds (double seconds) const noexcept;
    double secondsAtX (float x) const noexcept;
    void pressWaveform (float x, float uiScale);
    /** p lies within the grab tolerance of a section end, at the waveform box's height (inside the box or not). */
    bool onSectionHandle (juce::Point<float> p, float uiScale) const noexcept;
    void dropBpmField();
    void paintWaveform (juce::Graphics& g, juce::Colour accent, float s);
    void drawCardBody (juce::Graphics& g, juce::Rectangle<float> card, juce::Colour accent, float s, int rows,
                       Hits& hits);
    juce::String shownFileName() const;
    bool bpmFieldFocused() const;
    void repaintWaveform();

    RollScan& rollScan;
    RollOpenPanels& panels;
    RollPanelView<RollScanConfirm> panelView { "Scan Audio" };
    juce::Component& fieldOwner;
    RollHost* const& host;
    std::unique_ptr<juce::TextEditor> scanConfirmBpmField;
    Hits scanConfirmHits;
    /** What the kept card image shows: it is drawn again when any of this changes. */
    struct CardLook
    {
        int width = 0, height = 0, rows = 0, channel = 0, detail = 0, convert = 0;
        float uiScale = 0.0f;
        juce::uint32 accent = 0;
        bool read = false, focused = false, replaceEnabled = false, newLayer = false, matchTempo = false;
        juce::String fileName;

        bool operator== (const CardLook& o) const noexcept
        {
            return width == o.width && height == o.height && rows == o.rows && channel == o.channel
                   && detail == o.detail && convert == o.convert && uiScale == o.uiScale && accent == o.accent
                   && read == o.read && focused == o.focused && replaceEnabled == o.replaceEnabled
                   && newLayer == o.newLayer && matchTempo == o.matchTempo && fileName == o.fileName;
        }
    };
    CardLook cardLook;
    juce::Image cardImage; ///< the card but the waveform box's contents, over the dimming, at the card's pixel size
    Hits cardHits; ///< the controls' rectangles in the card image, from its top left corner
    juce::String sectionText; ///< the section's text as last laid out, with its box and glyphs
    juce::Rectangle<float> sectionTextBox;
    juce::GlyphArrangement sectionTextLayout;
    /** The newest load's id, shared with the reader threads: a read whose id is no longer here stops. */
    std::shared_ptr<std::atomic<int>> currentLoad = std::make_shared<std::atomic<int>> (0);
    std::shared_ptr<WaveformRead> waveformRead; ///< the latest read's report, shared with its thread

    JUCE_DECLARE_WEAK_REFERENCEABLE (RollScanConfirm)
    JUCE_DECLARE_NON_COPYABLE (RollScanConfirm)
};

} // namespace velmora::ui
