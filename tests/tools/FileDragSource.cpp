// A test-only drag source for the journeys: it drops the files on its command line on a point of the screen the way a
// desktop file manager does, through XDND from a client of its own. It warps the pointer onto the point, finds the
// window there that takes drops (the deepest one with XdndAware), offers the files as "text/uri-list", hands them over
// when the target asks for them, and drops only once the target has said it accepts, so a busy target is waited for
// rather than left behind. It exits with 0 once the target has finished with the drop, 1 when no window there takes
// drops, the target refused or did not answer within the time limit, 2 on a bad command line. It prints a line at
// each step (the target, accepted, dropped, finished) for the journeys' logs.
//
// Usage: velmora_test_file_drag WINDOW X Y FILE...   (X and Y in pixels inside the window WINDOW, an X window id)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/select.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr long dndVersion = 5;
constexpr auto timeLimit = std::chrono::seconds (20);
constexpr auto positionRepeat = std::chrono::milliseconds (250);

void say (const std::string& text)
{
    std::printf ("velmora_test_file_drag: %s\n", text.c_str());
    std::fflush (stdout);
}

/** A path as a file URI: every byte but the unreserved ones and '/' percent-escaped. */
std::string fileUri (const std::string& path)
{
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file://";

    for (const auto c : path)
    {
        const auto byte = static_cast<unsigned char> (c);

        if (std::isalnum (byte) != 0 || std::strchr ("-._~/", byte) != nullptr)
            uri += c;
        else
        {
            uri += '%';
            uri += hex[byte >> 4];
            uri += hex[byte & 15];
        }
    }

    return uri;
}

std::string absolutePath (const char* path)
{
    if (char* resolved = realpath (path, nullptr))
    {
        std::string result (resolved);
        std::free (resolved);
        return result;
    }

    return path;
}

struct Atoms
{
    explicit Atoms (Display* d)
        : aware (XInternAtom (d, "XdndAware", False))
        , enter (XInternAtom (d, "XdndEnter", False))
        , position (XInternAtom (d, "XdndPosition", False))
        , status (XInternAtom (d, "XdndStatus", False))
        , leave (XInternAtom (d, "XdndLeave", False))
        , drop (XInternAtom (d, "XdndDrop", False))
        , finished (XInternAtom (d, "XdndFinished", False))
        , selection (XInternAtom (d, "XdndSelection", False))
        , actionCopy (XInternAtom (d, "XdndActionCopy", False))
        , uriList (XInternAtom (d, "text/uri-list", False))
    {
    }

    Atom aware, enter, position, status, leave, drop, finished, selection, actionCopy, uriList;
};

/** The XDND version the window takes drops with, or 0 when it takes none. */
long awareVersion (Display* display, Window window, Atom aware)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;

    if (XGetWindowProperty (display, window, aware, 0, 1, False, XA_ATOM, &type, &format, &count, &after, &data)
            != Success
        || data == nullptr)
        return 0;

    const long version = (type == XA_ATOM && format == 32 && count == 1) ? (long) *(Atom*) data : 0;
    XFree (data);
    return version;
}

/** The deepest window under the point (on the root's coordinates) that takes drops, descending from the root. */
Window findTarget (Display* display, Window root, int x, int y, Atom aware, long& version)
{
    Window found = None, window = root;

    for (int depth = 0; depth < 32; ++depth)
    {
        if (const auto v = awareVersion (display, window, aware); v > 0)
        {
            found = window;
            version = v;
        }

        int cx = 0, cy = 0;
        Window child = None;

        if (! XTranslateCoordinates (display, root, window, x, y, &cx, &cy, &child) || child == None)
            break;

        window = child;
    }

    return found;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 5)
    {
        std::fprintf (stderr, "usage: velmora_test_file_drag WINDOW X Y FILE...\n");
        return 2;
    }

    const auto window = (Window) std::strtoul (argv[1], nullptr, 0);
    const int inX = std::atoi (argv[2]), inY = std::atoi (argv[3]);
    std::string uriList;

    for (int i = 4; i < argc; ++i)
        uriList += fileUri (absolutePath (argv[i])) + "\r\n";

    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        say ("no display");
        return 1;
    }

    const Atoms atoms (display);
    const Window root = DefaultRootWindow (display);
    int x = 0, y = 0;
    Window child = None;

    if (! XTranslateCoordinates (display, window, root, inX, inY, &x, &y, &child))
    {
        say ("no window " + std::string (argv[1]));
        return 1;
    }

    const Window source = XCreateSimpleWindow (display, root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput (display, source, PropertyChangeMask);
    XSetSelectionOwner (display, atoms.selection, source, CurrentTime);
    XWarpPointer (display, None, root, 0, 0, 0, 0, x, y);
    XSync (display, False);

    long version = 0;
    const Window target = findTarget (display, root, x, y, atoms.aware, version);

    if (target == None)
    {
        say ("no window at " + std::to_string (x) + " " + std::to_string (y) + " takes drops");
        return 1;
    }

    char targetName[32];
    std::snprintf (targetName, sizeof (targetName), "0x%lx", (unsigned long) target);
    say (std::string ("the target ") + targetName);

    const auto send = [&] (Atom type, long l1, long l2, long l3, long l4)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.display = display;
        event.xclient.window = target;
        event.xclient.message_type = type;
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) source;
        event.xclient.data.l[1] = l1;
        event.xclient.data.l[2] = l2;
        event.xclient.data.l[3] = l3;
        event.xclient.data.l[4] = l4;
        XSendEvent (display, target, False, NoEventMask, &event);
        XFlush (display);
    };

    const auto useVersion = version < dndVersion ? version : dndVersion;
    const auto sendPosition = [&]
    { send (atoms.position, 0, (x << 16) | (y & 0xffff), CurrentTime, (long) atoms.actionCopy); };

    send (atoms.enter, useVersion << 24, (long) atoms.uriList, None, None);
    sendPosition();

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeLimit;
    auto lastPosition = Clock::now();
    bool dropped = false;

    while (Clock::now() < deadline)
    {
        if (XPending (display) == 0)
        {
            // A target that has not answered the position yet is asked again now and then
            if (! dropped && Clock::now() - lastPosition > positionRepeat)
            {
                sendPosition();
                lastPosition = Clock::now();
            }

            fd_set fds;
            FD_ZERO (&fds);
            FD_SET (ConnectionNumber (display), &fds);
            timeval wait { 0, 50000 };
            select (ConnectionNumber (display) + 1, &fds, nullptr, nullptr, &wait);
            continue;
        }

        XEvent event;
        XNextEvent (display, &event);

        if (event.type == SelectionRequest && event.xselectionrequest.selection == atoms.selection)
        {
            const auto& request = event.xselectionrequest;
            const Atom property = request.property != None ? request.property : request.target;
            XEvent reply {};
            reply.xselection.type = SelectionNotify;
            reply.xselection.display = display;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.time = request.time;
            reply.xselection.property = None;

            if (request.target == atoms.uriList)
            {
                XChangeProperty (display, request.requestor, property, atoms.uriList, 8, PropModeReplace,
                                 reinterpret_cast<const unsigned char*> (uriList.data()), (int) uriList.size());
                reply.xselection.property = property;
            }

            XSendEvent (display, request.requestor, False, NoEventMask, &reply);
            XFlush (display);
        }
        else if (event.type == ClientMessage && event.xclient.message_type == atoms.status && ! dropped)
        {
            if ((event.xclient.data.l[1] & 1) != 0)
            {
                say ("accepted");
                send (atoms.drop, 0, CurrentTime, 0, 0);
                dropped = true;
                say ("dropped");
            }
        }
        else if (event.type == ClientMessage && event.xclient.message_type == atoms.finished)
        {
            say ("finished");
            XCloseDisplay (display);
            return 0;
        }
    }

    say (dropped ? "the target did not finish with the drop" : "the target did not accept the drop");

    if (! dropped)
        send (atoms.leave, 0, 0, 0, 0);

    XCloseDisplay (display);
    return 1;
}
