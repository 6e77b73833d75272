#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/widgets/GlowButton.h"

#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** One document of the developer guide, embedded in the program: its name (a path such as
    "examples/step-grid/main.js") and its text.
*/
struct ExtensionGuideDocument
{
    juce::String name;
    juce::String text;
};

/** The embedded documents in the guide's order: "AGENTS.md", "vlm.d.ts", then the two examples' manifests and
    scripts.
*/
std::vector<ExtensionGuideDocument> getExtensionGuideDocuments();

/** The extension API level the program shows (the highest manifest "api" the loader accepts). */
constexpr int extensionApiLevel = 3;

/** The text Copy Developer Guide copies: five header lines, then each document under "===== title =====" (the
    guide's own title is "Guide").
*/
juce::String buildDeveloperGuide();

/** The Extensions folder of the user's Documents, created when missing and shown in the file browser. */
void revealExtensionsFolder();

/**
    The About Extensions panel over the roll: what extensions can and cannot do, and three buttons: Copy Developer
    Guide (the guide to the clipboard; the footer then says so until the panel closes), Open Folder and Close.
    It moves by its top 52 pixels; plain Escape closes it. onClose is expected to delete it later, from a posted
    message. Message thread only.
*/
class AboutExtensionsPanel : public juce::Component
{
public:
    AboutExtensionsPanel();
    ~AboutExtensionsPanel() override;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    std::function<void()> onClose;

    GlowButton& getCopyButton() noexcept { return copyButton; }
    GlowButton& getFolderButton() noexcept { return folderButton; }
    GlowButton& getCloseButton() noexcept { return closeButton; }
    bool hasCopied() const noexcept { return copied; }

    /** Where the two lists start and how wide each is (the left at x 18, the right beside it). */
    struct Columns
    {
        float leftX, rightX, width;
    };
    Columns getColumns() const noexcept;

private:
    GlowButton copyButton { "Copy Developer Guide" };
    GlowButton folderButton { "Open Folder" };
    GlowButton closeButton { "Close" };
    juce::ComponentDragger dragger;
    bool dragging = false;
    bool copied = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutExtensionsPanel)
};

} // namespace velmora::ui
