#pragma once

#include "model/tuning/Tuning.h"
#include "ui/tuning/CanvasPanelFrame.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The text of the warning shown while an n-EDO grid has no tuning that fits it. */
juce::String edoMismatchMessage (int divisions);

/**
    "TUNING SNAP": the panel the roll paints over its canvas for the microtonal set-up of the pattern it edits:
    snapping on or off, the tuning (built-in, user, or the MTS-ESP master's), the root of just tunings, the pitch
    division of the rows, the reference pitch, importing Scala files, and retuning or resetting notes that carry an
    older tuning. The panel holds no tuning logic: every action is an operation of its Host (the roll).

    The tuning list is cached: it is read when the panel opens and when the roll calls refreshTuningList, never
    while painting. Message thread only.
*/
class TuningSnapPanel
{
public:
    /** The roll's tuning snap state and operations that the panel reads and calls. */
    class Host
    {
    public:
        virtual ~Host() = default;

        virtual bool isTuningSnapOn() const = 0;
        virtual void setTuningSnapOn (bool on) = 0;
        /** Built-in tunings first, then user tunings; followMtsEspTuningIndex follows the master. */
        virtual int getActiveTuningIndex() const = 0;
        virtual void setActiveTuningIndex (int index) = 0;
        /** 0 = BASS (AUTO), 1 = SCALE KEY. */
        virtual int getTuningRootMode() const = 0;
        virtual void setTuningRootMode (int mode) = 0;
        virtual int getEdoDivisions() const = 0;
        virtual double getReferencePitchHz() const = 0;
        virtual bool hasMtsEspMaster() const = 0;
        virtual juce::String mtsMasterScaleName() const = 0;

        virtual int countStaleTunedNotes() = 0;
        virtual void loadActiveTuning() = 0;
        /** Recounts the stale notes; while the panel is open it hands the count to setStaleTuningCount. */
        virtual void warnStaleTuning() = 0;
        virtual void rebuildRowLabels() = 0;
        /** Retunes or resets the stale notes, as the state asks. */
        virtual void resetNotesToGrid() = 0;
        /** Ignores values outside 2..128. */
        virtual void setEdoDivisions (int divisions) = 0;
        virtual void showPitchDivisionDialog() = 0;
        virtual void showReferencePitchMenu() = 0;
        virtual void importScalaFiles() = 0;
        virtual void repaintRoll() = 0;
    };

    /** The rectangles of the last paint, in roll coordinates; zero size = absent. */
    struct Areas
    {
        juce::Rectangle<float> panel, snapRow, bassAuto, scaleKey, list, reference, importButton, action, close, mtsRow;
        /** The line that says what the bass root does to a one-voice melody (shown with BASS (AUTO) chosen). */
        juce::Rectangle<float> rootRule;
        /** The visible part of each tuning's row, by tuning index (empty for rows not shown). */
        std::vector<juce::Rectangle<float>> presetRows;
        /** The nine pitch-division buttons with their values; -1 for the last one. */
        std::vector<std::pair<juce::Rectangle<float>, int>> edoChoices;
    };

    explicit TuningSnapPanel (Host& host);

    /** Opens the panel and reads the tuning list. */
    void open();
    void close();
    bool isOpen() const noexcept { return tuningSnapOpen; }

    /** Reads the built-in and user tunings again (after an import, for instance). */
    void refreshTuningList();
    /** Uses these lists instead of reading them. */
    void setTuningList (std::vector<TuningPreset> builtIns, std::vector<TuningPreset> users);
    int getNumTunings() const noexcept { return (int) (builtInList.size() + userList.size()); }

    /** The roll's warnStaleTuning hands the recount here while the panel is open. */
    void setStaleTuningCount (int count) noexcept { staleTuningCount = count; }
    int getStaleTuningCount() const noexcept { return staleTuningCount; }

    /** Paints the panel over the roll (the roll's drawTuningSnapModal). pointer is the mouse in roll coordinates. */
    void paint (juce::Graphics& g, juce::Rectangle<float> roll, juce::Point<float> pointer, float uiScale,
                canvaspanel::SharedScroll& scroll);

    /** A press while the panel is open: acts on the first control hit; outside the panel it closes. */
    void mouseDown (juce::Point<float> p);
    /** True when the pointer is over a control that takes the pointing-hand cursor. */
    bool wantsPointingHand (juce::Point<float> p) const;
    /** The area the roll repaints after a pointer move: the panel grown by 4 px. */
    juce::Rectangle<int> getHoverRepaintArea() const;
    /** A wheel event over the roll while the panel is open (vertical delta; pixels per unit 60). */
    void mouseWheel (juce::Point<float> p, float deltaY, canvaspanel::SharedScroll& scroll);

    const Areas& getAreas() const noexcept { return areas; }
    /** The REFERENCE field of the last paint: the roll's referenceFieldBounds. */
    juce::Rectangle<float> getReferenceFieldBounds() const noexcept { return areas.reference; }
    float getTuningListScroll() const noexcept { return tuningListScroll; }

    /** The label of the action button for the state and stale count. */
    static juce::String actionLabel (int staleCount, bool snapOn, bool mismatch, int edoDivisions);
    /** The ninth pitch-division button's label: "CUSTOM" while the grid is one of the eight, else "<n> EDO". */
    static juce::String customDivisionLabel (int edoDivisions);
    /** What the root choice means for the tuning: the bass rule's text while BASS (AUTO) picks the root of a
        root-dependent tuning, else empty. Shown in the notes line when no stale notes are told of there.
    */
    static juce::String rootRuleText (int rootMode, const TuningPreset* tuning);
    /** The stale-note notes line(s); empty when there is nothing to say. */
    static juce::String staleNotesText (int staleCount, bool snapOn, bool mismatch, int edoDivisions,
                                        bool followMaster);

private:
    struct Derived
    {
        int edo = 12;
        bool edoGrid = false;
        bool mismatch = false;
        bool snapOn = false;
        bool followMaster = false;
        int activeIndex = 0;
        const TuningPreset* active = nullptr;
    };

    Derived derive() const;
    const TuningPreset* tuningAt (int index) const;
    bool fitsGrid (int index, int edo);
    float listContentHeight (float s) const;
    void paintBackground (juce::Graphics& g, juce::Rectangle<int> area, float s);
    void paintList (juce::Graphics& g, const Derived& d, juce::Point<float> pointer, float s);
    void paintPitchDivision (juce::Graphics& g, const Derived& d, juce::Point<float> pointer, float top, float s);
    void paintReference (juce::Graphics& g, juce::Point<float> pointer, float top, float s);
    void paintButtons (juce::Graphics& g, const Derived& d, juce::Point<float> pointer, float top, float s);
    void chooseTuning (int index);

    Host& host;
    bool tuningSnapOpen = false;
    bool staleCountTaken = false;
    int staleTuningCount = 0;
    float tuningListScroll = 0.0f;
    float listScrollMax = 0.0f;
    float left = 0.0f, contentWidth = 0.0f;
    std::vector<TuningPreset> builtInList, userList;
    std::vector<char> fitsGridCache;
    int fitsGridEdo = -1;
    Areas areas;

    /** Everything besides the pointer that the panel's picture shows. */
    struct FaceKey
    {
        juce::Rectangle<float> panel; ///< relative to the picture's origin
        float s = 0.0f, pixelScale = 0.0f, listHeight = 0.0f, listScroll = 0.0f, listScrollMax = 0.0f;
        int edo = 0, activeIndex = 0, rootMode = 0, staleCount = 0;
        bool mismatch = false, snapOn = false, followMaster = false, master = false;
        juce::String masterName;
        double referenceHz = 0.0;
        juce::uint32 accent = 0, play = 0;
        std::uint64_t listGeneration = 0;

        bool operator== (const FaceKey& o) const noexcept
        {
            return panel == o.panel && s == o.s && pixelScale == o.pixelScale && listHeight == o.listHeight
                   && listScroll == o.listScroll && listScrollMax == o.listScrollMax && edo == o.edo
                   && activeIndex == o.activeIndex && rootMode == o.rootMode && staleCount == o.staleCount
                   && mismatch == o.mismatch && snapOn == o.snapOn && followMaster == o.followMaster
                   && master == o.master && masterName == o.masterName && referenceHz == o.referenceHz
                   && accent == o.accent && play == o.play && listGeneration == o.listGeneration;
        }
    };

    /** The panel's last picture: backdrop, card and controls as the pointer left them, with the rectangles whose
        hover state it shows.
    */
    struct
    {
        FaceKey key;
        juce::Point<float> origin;
        juce::Image image;
        std::vector<juce::Rectangle<float>> hoverProbes;
        std::vector<bool> hovered;
    } face;

    std::uint64_t listGeneration = 0; ///< moves on whenever the tuning list is replaced

    /** Whether the pointer is over r, noting r as a rectangle whose hover state the picture shows. */
    bool hovers (juce::Rectangle<float> r, juce::Point<float> pointer);
    void paintFace (juce::Graphics& g, const Derived& d, juce::Rectangle<int> area, juce::Rectangle<float> panel,
                    float listHeight, juce::Point<float> pointer, float s);
};

} // namespace velmora::ui
