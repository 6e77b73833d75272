#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "model/notes/types/NoteData.h" // ColourStop
#include "ui/roll/design/RollDesignColours.h"
#include "ui/roll/design/RollThemeCrossFade.h"
#include "ui/roll/paint/RollLayerImage.h"

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The Design modal's tabs by index. They are drawn in the order THEMES, NOTES, GRID, MORE. */
enum class DesignModalTab
{
    themes = 0,
    notes = 1,
    more = 2,
    grid = 3
};

/** The state of the Design modal: what is open, where the panel sits, the tab and colour edit (RollDesignColours),
    and the rectangles of the last paint. The section parts read and write the fields that are theirs (naming,
    grid rows, playhead picture). Message thread only.
*/
struct DesignModalState : RollDesignColours
{
    static constexpr int numTabs = 4;
    static constexpr int maxThemeCells = 24;
    static constexpr int numScaleButtons = 6;

    bool open = false;
    juce::Point<float> offset; ///< the user's drag offset from the centred place

    bool headerDrag = false;
    juce::Point<float> headerDragStart; ///< mouse position at the header press
    juce::Point<float> headerDragOffset; ///< offset at the header press

    std::array<float, 3> tabHeights { 360.0f, 170.0f, 290.0f }; ///< unscaled content heights: slot min(tab, 2)
    float contentHeight = 0.0f; ///< laid-out content height of the last paint (scaled)
    int draggedStop = -1;

    bool naming = false; ///< the theme-name row is open
    int renameIndex = -1; ///< saved theme being renamed, -1 for a new save
    juce::String pendingOverwriteName; ///< saved theme the next Save of the same name replaces

    bool showAdvancedGrid = false;
    int draggedGridRow = -1;
    bool pictureLoadFailed = false;

    /** The rectangles of the last paint, in roll coordinates; a control not drawn has an empty rectangle. */
    struct HitAreas
    {
        juce::Rectangle<float> panel, header, closeButton, viewport, footer;
        std::array<juce::Rectangle<float>, numTabs> tabs {}; ///< by tab index (not drawing order)
        std::array<juce::Rectangle<float>, maxThemeCells> themeCells {}; ///< by theme index
        std::array<juce::Rectangle<float>, numColourSlots> swatches {};
        juce::Rectangle<float> solidButton, gradientButton, viewButton, fullRangeButton, gradientBar;
        juce::Array<juce::Rectangle<float>> stopHandles;
        juce::Rectangle<float> hueTrack, saturationTrack, brightnessTrack, hexField, eyedropperButton;
        std::array<juce::Rectangle<float>, numScaleButtons> scaleButtons {};
    };

    HitAreas areas;
};

/** One section of the Design modal's content: the THEMES tab's saved-themes rows, the NOTES, GRID and MORE
    settings and the PLAYHEAD section. The frame lays the sections out one under another inside the scrolled
    content; points it hands on are local to the body rectangle of the section's last paint.
*/
class RollDesignModalSection
{
public:
    virtual ~RollDesignModalSection() = default;

    /** Draws the section at body's top-left, body's width wide (body's height is what is left of the viewport
        and may be exceeded: the frame clips). scale is the UI scale factor.
    */
    virtual void paint (juce::Graphics& g, juce::Rectangle<float> body, float scale) = 0;

    /** The height the last paint laid out, in pixels (scaled). */
    virtual float getContentHeight() const = 0;

    /** A press at a body-local point; true when one of the section's controls took it. */
    virtual bool press (juce::Point<float> local, const juce::ModifierKeys& mods) = 0;

    /** The drag and release of a press the section took. */
    virtual void drag (juce::Point<float> local) { juce::ignoreUnused (local); }
    virtual void release() {}

    /** A wheel turn over the section; true when the section used it (the frame then does not scroll). */
    virtual bool wheel (juce::Point<float> local, float deltaY)
    {
        juce::ignoreUnused (local, deltaY);
        return false;
    }

    /** Where the mouse is before each paint, body-local (far away when it is outside the viewport), for the
        hover looks of the section's links.
    */
    virtual void setHoverPoint (juce::Point<float> local) { juce::ignoreUnused (local); }

    /** A key of everything paint would draw into body at that scale (0: the section cannot tell). A tab whose
        sections all have keys keeps them in the modal's still image with its frame while the keys stay; their
        paint then runs only when the image is drawn again, and paintLive draws over it every frame.
    */
    virtual std::uint64_t getPaintKey (juce::Rectangle<float> body, float scale) const
    {
        juce::ignoreUnused (body, scale);
        return 0;
    }

    /** What the section draws every frame after paint, over the still image (the NOTES tab's live preview). */
    virtual void paintLive (juce::Graphics& g, juce::Rectangle<float> body, float scale)
    {
        juce::ignoreUnused (g, body, scale);
    }

    /** True over a control (the pointing hand). */
    virtual bool isOverControl (juce::Point<float> local) const
    {
        juce::ignoreUnused (local);
        return false;
    }

    /** The modal closes or changes tab: text fields and drags end without committing. */
    virtual void endEditing() {}
};

/** Where a section sits in the modal's tabs. */
enum class DesignModalSection
{
    savedThemes, ///< THEMES tab, between the theme grid and CUSTOM COLORS
    notes, ///< NOTES tab
    grid, ///< GRID tab
    more, ///< MORE tab, above the playhead
    playhead, ///< MORE tab, under the roll settings
    count
};

/** The roll as the Design modal sees it. */
class RollDesignModalCanvas
{
public:
    virtual ~RollDesignModalCanvas() = default;

    /** After a theme switch: refreshes the roll's theme metrics, gives the notes that carried the previous
        theme's note colours the new ones, and repaints the roll and its top-level window.
    */
    virtual void themeSwitched (int oldBottomColour, int oldTopColour) = 0;

    /** The built UI scale setter (settings, header height, window limits). */
    virtual void setUiScalePercent (int percent) = 0;

    virtual void showStatusMessage (const juce::String& text, int milliseconds) = 0;
    virtual void repaintRoll() = 0;

    /** The roll as it is drawn now, for the theme cross-fade (none: the switch does not fade); the roll's heartbeat
        runs from here on so that the fade gets its frames.
    */
    virtual juce::Image snapshotRollFrame() { return {}; }

    /** The screen colour picker for the edited colour: on or off, and whether it is on (its button is drawn lit). */
    virtual void showEyedropper (bool on) { juce::ignoreUnused (on); }
    virtual bool isEyedropperActive() const { return false; }
};

/**
    "Design": the roll's floating look editor, painted by the roll inside its own canvas above the notes. The
    frame (header, close button, tab strip, scrolled content viewport with its scroll bar, UI Scale footer) and
    the THEMES tab's theme grid and Custom Colors slots are drawn here; the other rows are the sections set with
    setSection. Immediate mode: every paint lays the panel out and stores the rectangles that the next press,
    drag, wheel and hover act on. Message thread only.
*/
class RollDesignModal
{
public:
    explicit RollDesignModal (RollDesignModalCanvas& canvas);
    ~RollDesignModal();

    DesignModalState& getState() noexcept { return state; }
    const DesignModalState& getState() const noexcept { return state; }

    bool isOpen() const noexcept { return state.open; }

    /** The fade from the old theme's frame that a theme cell press starts; the roll paints it over its frame. */
    RollThemeCrossFade& getThemeCrossFade() noexcept { return themeCrossFade; }

    /** Opens the panel at its centred place, scrolled to the top. */
    void open();

    /** Closes the panel: theme naming, the hex field and the drags end. */
    void close();

    /** Installs (or removes, with nullptr) the part that draws one section. */
    void setSection (DesignModalSection where, std::unique_ptr<RollDesignModalSection> part);
    RollDesignModalSection* getSection (DesignModalSection where) const noexcept;
    /** Where a section was laid out in the last paint (roll coordinates; empty when it was not drawn). */
    juce::Rectangle<float> getSectionBody (DesignModalSection where) const noexcept
    {
        return sectionBodies[(size_t) where];
    }

    /** Clamps to 0..3; a different tab ends naming and the hex field, scrolls to the top and clears designColourId. */
    void setDesignTab (int tab);

    /** Makes the Custom Colors slot the edited one and loads its colour (or its selected stop's, while it holds a
        gradient) into the colour editor.
    */
    void selectDesignColourSlot (int slot);

    /** Loads the edited colour into the editor again after the theme changed; nothing starts while none is edited. */
    void reloadDesignColour();

    /** The edited slot's colour stops: the roll and note gradients for Roll and Notes, else its one colour. */
    std::vector<ColourStop> getDesignGradientStops() const;

    /** Makes the current theme Custom and stores the edited slot's stops (Roll and Notes; one stop is a plain
        colour, which clears the roll gradient's bottom colour).
    */
    void setDesignGradientStops (std::vector<ColourStop> stops);

    /** Makes the current theme Custom and gives the colour to what the editor edits: the selected stop, or the
        edited slot's colour kind. The playhead follows at once when it is the playhead kind.
    */
    void applyDesignColour (juce::Colour colour);

    /** The hex field's press: set by the part that edits the field (it gets the field's rectangle). */
    std::function<void (juce::Rectangle<float> field)> beginDesignHexEdit;
    /** Closes an open hex field without applying it (the field stays where it was opened, so moving the panel
        closes it): set by the same part.
    */
    std::function<void()> endDesignHexEdit;

    /** Paints the open panel over a roll of the given size (logical lengths) and stores every rectangle. pointer
        lights the hovered tab (far away when the mouse is elsewhere).
    */
    void drawDesignModal (juce::Graphics& g, juce::Rectangle<float> roll, float scale, juce::Point<float> pointer);

    /** A press while the panel is open: true when it lay inside the panel (always consumed there); false lets
        the roll take a press outside.
    */
    bool press (juce::Point<float> p, const juce::ModifierKeys& mods);
    void drag (juce::Point<float> p);
    void release();

    /** True while a press the panel took is held: the header, a stop, a colour channel or a section's control. */
    bool isDragging() const noexcept
    {
        return state.headerDrag || state.draggedStop >= 0 || draggedChannel >= 0
               || pressedSection != DesignModalSection::count;
    }

    /** A wheel turn: true when the pointer is inside the open panel (the content scrolls). */
    bool wheel (juce::Point<float> p, float deltaY);

    /** True over any control of the panel (the pointing hand). */
    bool isOverControl (juce::Point<float> p) const;

    /** Escape: while a theme name is being edited only naming ends, else the panel closes. False while closed. */
    bool escape();

    /** The theme indexes the grid shows, in order: the table without Custom and without the hidden themes
        ("Ember", "Slate", "Neon") unless current, at most 24, with Custom last when the table has it.
    */
    static juce::Array<int> themeGridIndexes();

    /** The label of a Custom Colors slot ("Roll" ... "Nav") and the theme colour kind it edits. */
    static juce::String colourSlotLabel (int slot);
    static int colourSlotKind (int slot) noexcept;

    /** The editor's floating panel that shows the modal in place of the roll (nullptr: the roll paints it). Attaching
        one puts the modal back at its centred place; while one is attached the roll does not paint the modal and
        the modal takes only the events the panel hands on.
    */
    void setDesignHost (juce::Component* host);
    juce::Component* getDesignHost() const noexcept { return designHost.getComponent(); }

    /** The modal's top-left in the roll, as the attached panel last painted it (the panel's own origin). */
    void setDesignHostOrigin (juce::Point<int> origin) noexcept { designHostOrigin = origin; }
    juce::Point<int> getDesignHostOrigin() const noexcept { return designHostOrigin; }

    /** Raised by the attached panel while an event it hands on runs. */
    void setEventFromDesignHost (bool fromHost) noexcept { eventFromDesignHost = fromHost; }

    /** Open, and no panel is attached or the event running came through it. */
    bool acceptsInput() const noexcept;

    /** A point of the roll that the modal takes: it accepts input and the point lies in its panel. */
    bool takesPointerAt (juce::Point<float> p) const noexcept;

    /** Gives a text field of the modal its parent and bounds (in roll coordinates): the attached panel, with the
        bounds moved into its frame, or else the roll. The bounds are set only when they changed.
    */
    void placeInlineField (juce::Component& field, juce::Component& roll, juce::Rectangle<int> boundsInRoll);

    /** The UI Scale footer's values: 75, 100, 125, 150, 175, 200. */
    static int scaleButtonValue (int index) noexcept;

    /** The panel's still layer (body, frame, header, tab strip and footer), kept between frames. */
    RollLayerImage& getFrameLayer() noexcept { return frameLayer; }

private:
    RollDesignModalCanvas& canvasSide;
    DesignModalState state;
    std::array<std::unique_ptr<RollDesignModalSection>, (size_t) DesignModalSection::count> sections;
    std::array<juce::Rectangle<float>, (size_t) DesignModalSection::count> sectionBodies {};
    DesignModalSection pressedSection = DesignModalSection::count;
    int draggedChannel = -1; ///< 0 H, 1 S, 2 B while a colour channel is dragged
    juce::Point<float> paintPointer { -1.0e6f, -1.0e6f }; ///< the mouse of the paint that runs
    bool paintingStillLayer = false; ///< the sections are painted into the still image (their live parts are not)
    RollLayerImage frameLayer; ///< the frame of the last paint, keyed by what it shows
    RollThemeCrossFade themeCrossFade;
    juce::Component::SafePointer<juce::Component> designHost; ///< the editor's floating panel, when attached
    juce::Point<int> designHostOrigin;
    bool eventFromDesignHost = false;

    /** The THEMES tab's rectangles and content height as the still image was last painted with them: a frame that
        only blits the image takes them from here.
    */
    DesignModalState::HitAreas keptThemesAreas;
    float keptThemesHeight = 0.0f;

    float layOutThemes (juce::Graphics& g, float x, float y, float width, float scale);
    float layOutCustomColours (juce::Graphics& g, float x, float y, float width, float scale);
    float themeGridHeight() const;
    std::uint64_t themesPaintKey (float gridTop, float coloursTop, float width) const;
    float layOutSection (juce::Graphics& g, DesignModalSection where, float x, float y, float width, float bottom,
                         float scale);
    void layOutFooter();
    void paintFooter (juce::Graphics& g) const;
    bool pressThemes (juce::Point<float> p, const juce::ModifierKeys& mods);
    bool pressSections (juce::Point<float> p, const juce::ModifierKeys& mods);
    bool pressScaleButtons (juce::Point<float> p);
    bool pressColourEditor (juce::Point<float> p);
    bool dragColourEditor (juce::Point<float> p);
    void setColourChannel (int channel, float x);
    void switchTheme (int index);
    void endEditing();

    JUCE_DECLARE_NON_COPYABLE (RollDesignModal)
};

} // namespace velmora::ui
