#pragma once

#include "ui/tools/ToolWidgets.h"
#include "ui/widgets/GlowButton.h"
#include "ui/widgets/PanelTooltipWindow.h"
#include "ui/widgets/PitchPointSliderLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Shows the hints of an extension window as tooltips in the hint-box look while the window is open. */
struct ExtensionTooltipHost
{
    /** The tooltip window of the owner's controls (on the desktop). */
    explicit ExtensionTooltipHost (juce::Component& owner);
    ~ExtensionTooltipHost();

    VoiceStyle::TipLnF look;
    PanelTooltipWindow window;
};

/**
    The panel of one open extension tool, floating over the piano roll: a scrolling body of controls built from
    the tool's control description, and an Apply / Cancel / Hear row. Every change of a control writes its value
    into the values object and calls onValuesChanged at once, which runs the tool's preview; the cause waits in
    the pending event until takeEvent. Message thread only.
*/
class ExtensionPanel : public juce::Component
{
public:
    /** controls: the flattened control list; rememberedValues: an object (or void) whose members replace the
        controls' "value"; foldedHeadings: labels of the folded headings; panelObject: the tool's "panel" options.
    */
    ExtensionPanel (const juce::Array<juce::var>& controls, const juce::String& title,
                    const juce::var& rememberedValues, const juce::StringArray& foldedHeadings,
                    const juce::var& panelObject, int savedTab);
    ~ExtensionPanel() override;

    struct Tab
    {
        juce::String label;
        juce::Colour colour;
        bool hasColour = false;
    };

    struct Item
    {
        juce::String id, type, label, text;
        bool isHeading = false, folded = false;
        juce::var showIf;
        std::unique_ptr<juce::Component> component;
        int height = 0;
        int tab = -1;
        int row = -1;
        float grow = 1.0f;
        juce::var rowShowIf;
        juce::String rowLabel;
        bool hasColour = false;
        juce::Colour colour;

        // Where the last layout pass put the item's words (empty when hidden or without any)
        juce::Rectangle<float> labelBounds, textBounds;
        bool labelInline = false, sliderLabelBeside = false;
        /** A coloured heading's tinted card behind its section. */
        float cardTop = 0.0f;
        juce::Rectangle<float> cardBounds;
    };

    std::function<void (const juce::var& values)> onValuesChanged;
    std::function<void()> onApply, onCancel;
    std::function<void (int height)> onHeightChanged;
    /** "Presets" in the header was clicked; its area in the panel. */
    std::function<void (juce::Rectangle<int> buttonArea)> onPresetsClicked;
    std::function<void (bool on)> onHearToggled;
    /** The play position in the pattern's beats while the song or the Hear loop plays, else -1. */
    std::function<double()> getPlayhead;
    std::function<void (int tab)> onTabChanged;
    std::function<void (bool collapsed)> onBannerToggled;

    /** One member per control with a value, by id: the state each preview receives. */
    const juce::var& getValues() const noexcept { return values; }

    /** The pending event, left void; {type: "open"} when nothing happened since the last take. */
    juce::var takeEvent();
    /** A preview's "set" (silently, buttons skipped) and "draw" members. */
    void applyScriptUpdate (const juce::var& result);
    void setStatus (const juce::String& text);
    const juce::String& getStatus() const noexcept { return status; }
    /** While the tool's script runs on its worker, the status row shows a ring and "Running". */
    void setBusy (bool on);
    bool isBusy() const noexcept { return busy; }
    /** Where the busy mark is painted: the left of the status row. */
    juce::Rectangle<int> getBusyMarkBounds() const;
    /** Sets every control the preset names (buttons take the count), then runs one preview with {type: "preset"}. */
    void applyPreset (const juce::var& presetValues);
    /** Sets the first control with that id through its component's own change handler; false when none. */
    bool setControlValue (const juce::String& id, const juce::var& value);
    /** Ends a text entry in progress in a slider's value box, keeping the typed value. */
    void commitTypedValues();

    bool isItemShown (int index) const;
    bool isTabDimmed (int tab) const;
    bool showIfHolds (const juce::var& condition) const;
    bool selectTab (int tab);
    bool toggleSection (const juce::String& label);
    juce::StringArray foldedSections() const;
    /** The Hear button shows "Stop" in the accent while on, "Hear" in slate while off. */
    void setHearing (bool on);
    bool isHearing() const noexcept { return hearing; }
    /** Lays the content out again; a new content height goes to onHeightChanged (plus the panel's 136 px). */
    void relayout();
    /** The tool's banner picture above the controls (none when invalid), open or folded to a 22 px bar; lays the
        content out again without telling onHeightChanged.
    */
    void setBanner (const juce::Image& image, bool collapsed);
    /** Folds or unfolds the banner, lays out again and tells onBannerToggled. */
    void toggleBanner();
    bool isBannerCollapsed() const noexcept { return bannerCollapsed; }
    const juce::Image& getBannerImage() const noexcept { return bannerImage; }
    /** The banner's area in the body; empty without a banner. */
    juce::Rectangle<int> getBannerBounds() const noexcept { return bannerBounds.toNearestInt(); }
    /** The tab strip's area in the body; empty without tabs. */
    juce::Rectangle<float> getTabStripBounds() const noexcept { return tabStripBounds; }
    /** Where "Presets" was last painted in the header. */
    juce::Rectangle<int> getPresetsBounds() const noexcept { return presetsBounds; }
    /** The extension's name, under the tool's title. */
    void setExtensionName (const juce::String& name);
    /** The component in the scrolling region that holds the controls. */
    juce::Component& getBody() noexcept { return body; }

    /** The end of every change handler: records {type: reason, id} and runs the preview (reason "change" or
        "button"); nothing while events are suppressed.
    */
    void notifyChange (const juce::String& id, const juce::String& reason);
    /** Runs the preview without a new event. */
    void notifyValues();

    int getPanelWidth() const noexcept { return panelWidth; }
    int getContentHeight() const noexcept { return contentHeight; }
    int getCurrentTab() const noexcept { return currentTab; }
    const std::vector<Tab>& getTabs() const noexcept { return tabs; }
    const std::vector<std::unique_ptr<Item>>& getItems() const noexcept { return items; }
    bool isWide() const noexcept { return wide; }
    bool hasOwnAccent() const noexcept { return hasAccent; }
    juce::Colour getAccentColour() const noexcept { return accentColour; }
    GlowButton& getApplyButton() noexcept { return applyButton; }
    GlowButton& getCancelButton() noexcept { return cancelButton; }
    GlowButton& getHearButton() noexcept { return hearButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    class Body : public juce::Component
    {
    public:
        explicit Body (ExtensionPanel& owner)
            : panel (owner)
        {
        }
        void paint (juce::Graphics& g) override;
        void mouseMove (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        /** The tab under a point of the body, -1 for none. */
        int tabAt (juce::Point<float> p) const;
        /** The heading whose label lies under a point of the body. */
        const Item* headingAt (juce::Point<float> p) const;

    private:
        void paintBanner (juce::Graphics& g);
        void paintTabs (juce::Graphics& g);

        ExtensionPanel& panel;
    };

    void buildItem (const juce::var& control, const juce::var& described);
    /** Places the shown components at the width and returns the content height. */
    int layoutContent (int width);
    /** The row label of row r: the first non-empty one among its members. */
    juce::String rowLabelFor (int row) const;
    const Item* findItem (const juce::String& id) const;

    juce::String title, extensionName;
    juce::var values { new juce::DynamicObject() };
    int panelWidth = 300;
    int contentHeight = 0;
    std::vector<Tab> tabs;
    int currentTab = 0;
    ExtensionTooltipHost tooltipHost { *this };
    juce::Colour accentColour;
    bool hasAccent = false, wide = false, hasPrimaryButton = false;
    juce::String status;
    PitchPointSliderLookAndFeel sliderLook;
    std::vector<std::unique_ptr<Item>> items;
    Body body { *this };
    juce::Viewport viewport;
    GlowButton applyButton { "Apply" }, cancelButton { "Cancel" }, hearButton { "Hear" };
    bool suppressEvents = false, hasConditions = false, hearing = false, busy = false;
    juce::Image bannerImage;
    bool bannerCollapsed = false, bannerHover = false;
    juce::Rectangle<float> bannerBounds, tabStripBounds;
    std::map<int, juce::Rectangle<float>> rowLabelBounds;
    int hoverTab = -1;
    juce::Rectangle<int> presetsBounds;
    bool presetsHover = false, dragging = false;
    juce::ComponentDragger dragger;
    juce::var lastEvent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExtensionPanel)
};

/** The panel's width: 600 when wide; else 300..460 from the title, labels, pill rows and rows (rows up to 600). */
int computePanelWidth (const juce::Array<juce::var>& controls, const juce::String& title, bool wide);

/** The natural width of one row member. */
float rowMemberWidth (const juce::var& control);

/** The height of a text wrapped by words at a width, rounded up. */
float measureTextHeight (const juce::String& text, const juce::Font& font, float width);

/** Whether a control's current value matches one wanted value of a condition. */
bool showIfValueMatches (const juce::var& current, const juce::var& wanted);

} // namespace velmora::ui
