// Asks the X server how windows nest, what class and place they have, and what the root window's
// properties say. Property reads go through one holder that frees Xlib's buffer when it leaves
// scope, and text properties are split into items on top of it. The public functions share no
// state: each fetches the display afresh and gives an empty, zero or false answer without one,
// which is also what the versions for other systems return. The macro has to precede the first
// JUCE header, since it makes that header bring in the Xlib types.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "ui/platform/NativeWindowChain.h"

#if JUCE_LINUX || JUCE_BSD
    #include "ui/platform/X11Display.h"
#endif

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace platform
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
/** One property of a window as the server returns it; the data is freed with the read. */
struct NativeWindowProperty
{
    NativeWindowProperty (::Display* display, ::Window window, ::Atom property, long maxLength, ::Atom requestedType)
    {
        // None is what xInternAtom gives for a name nobody has interned, so no window can have the
        // property; asking the server with it would be an X error.
        if (property == None)
            return;

        unsigned long bytesAfter = 0;

        if (juce::X11Symbols::getInstance()->xGetWindowProperty (display, window, property, 0, maxLength, False,
                                                                 requestedType, &type, &format, &numItems, &bytesAfter,
                                                                 &data)
            != Success)
            data = nullptr;
    }

    ~NativeWindowProperty()
    {
        if (data != nullptr)
            juce::X11Symbols::getInstance()->xFree (data);
    }

    ::Atom type = None;
    int format = 0;
    unsigned long numItems = 0;
    unsigned char* data = nullptr;

    // A copy would free the same buffer twice.
    JUCE_DECLARE_NON_COPYABLE (NativeWindowProperty)
};

/** A text property of a window (STRING or UTF8_STRING items separated by zero bytes), capped at 4096 bytes. */
juce::StringArray readWindowTextItems (::Display* display, ::Window window, const char* propertyName)
{
    juce::StringArray items;
    // The length is counted in 32-bit units, so 1024 asks for at most 4096 bytes.
    const NativeWindowProperty read (display, window,
                                     juce::X11Symbols::getInstance()->xInternAtom (display, propertyName, True), 1024,
                                     AnyPropertyType);

    if (read.data == nullptr || read.format != 8)
        return items;

    const auto* text = reinterpret_cast<const char*> (read.data);
    size_t start = 0;

    // Runs one step past the last byte so that an item without a closing zero is added too. For
    // "xterm", 0, "XTerm", 0 (12 bytes) items end at 5 and 11; at 12 start is 12 as well, and
    // nothing is added.
    for (size_t i = 0; i <= (size_t) read.numItems; ++i)
    {
        if (i == (size_t) read.numItems || text[i] == 0)
        {
            if (i > start)
                items.add (juce::String::fromUTF8 (text + start, (int) (i - start)));

            start = i + 1;
        }
    }

    return items;
}
} // namespace

std::vector<NativeWindowInfo> describeNativeWindowChain (void* nativeHandle, int maxWindows)
{
    std::vector<NativeWindowInfo> chain;
    auto* display = juceX11Display();

    if (display == nullptr || nativeHandle == nullptr)
        return chain;

    auto* x = juce::X11Symbols::getInstance();
    auto window = (::Window) (juce::pointer_sized_uint) nativeHandle;

    // The root has no parent, so its query sets window to 0 and ends the walk; a maxWindows of 1
    // describes just the window itself.
    while (window != 0 && (int) chain.size() < maxWindows)
    {
        NativeWindowInfo info;
        info.id = (juce::uint64) window;

        // WM_CLASS holds the instance name, then the class name
        const auto classItems = readWindowTextItems (display, window, "WM_CLASS");
        // Empty items were dropped by the split, so a lone class name arrives at index 0. An index
        // out of range gives an empty string, which covers a window without the property.
        info.className = classItems.size() > 1 ? classItems[1] : classItems[0];

        XWindowAttributes attributes {};

        if (x->xGetWindowAttributes (display, window, &attributes) != 0)
        {
            int left = 0, top = 0;
            ::Window ignored = 0;
            x->xTranslateCoordinates (display, window, attributes.root, 0, 0, &left, &top, &ignored);
            const int border = attributes.border_width;
            // The translated point is the inner corner, inside the border. An inner area of 300 x
            // 200 at (100, 50) with a border of 2 gives { 98, 48, 304, 204 }.
            info.screenBounds = { left - border, top - border, attributes.width + 2 * border,
                                  attributes.height + 2 * border };
            info.clientWidth = attributes.width;
            info.clientHeight = attributes.height;
        }

        // Added before the parent is asked for, so a window stays in the chain even if that query
        // fails.
        chain.push_back (info);

        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (x->xQueryTree (display, window, &root, &parent, &children, &count) == 0)
            break;

        if (children != nullptr)
            x->xFree (children);

        window = parent;
    }

    return chain;
}

double readXftDpi()
{
    auto* display = juceX11Display();

    if (display == nullptr)
        return 0.0;

    // The resource database the server keeps on the root window (what XResourceManagerString reads)
    auto* x = juce::X11Symbols::getInstance();
    const auto lines = readWindowTextItems (display, x->xDefaultRootWindow (display), "RESOURCE_MANAGER");

    // The resources are one text with an entry per line. "Xft.dpi: 96" gives 96; an entry that is
    // not a positive number is passed over and the search goes on.
    for (const auto& item : lines)
        for (const auto& line : juce::StringArray::fromLines (item))
            if (line.trimStart().startsWith ("Xft.dpi:"))
                if (const auto value = line.fromFirstOccurrenceOf (":", false, false).trim().getDoubleValue();
                    value > 0.0)
                    return value;

    return 0.0;
}

bool isWindowManagerRunning()
{
    auto* display = juceX11Display();

    if (display == nullptr)
        return false;

    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    // Declared after the lock, so its buffer is freed before the lock is released. One 32-bit unit
    // is enough for a window id.
    const NativeWindowProperty read (display, x->xDefaultRootWindow (display),
                                     x->xInternAtom (display, "_NET_SUPPORTING_WM_CHECK", True), 1, XA_WINDOW);
    return read.data != nullptr && read.type == XA_WINDOW && read.numItems > 0;
}

bool isFramedByWindowManager (void* nativeHandle)
{
    auto* display = juceX11Display();

    if (display == nullptr || nativeHandle == nullptr)
        return false;

    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;

    if (x->xQueryTree (display, (::Window) (juce::pointer_sized_uint) nativeHandle, &root, &parent, &children, &count)
        == 0)
        return false;

    if (children != nullptr)
        x->xFree (children);

    // A parent of 0 means the handle is the root itself, which nothing can frame.
    return parent != 0 && parent != root;
}
#else
std::vector<NativeWindowInfo> describeNativeWindowChain (void*, int) { return {}; }
double readXftDpi() { return 0.0; }
bool isWindowManagerRunning() { return false; }
bool isFramedByWindowManager (void*) { return false; }
#endif
} // namespace platform

} // namespace velmora::ui
