#include "model/platform/RegularFile.h"

#include <mutex>

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    #include <dlfcn.h>
    #include <sys/stat.h>
#endif

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace platform
{
bool isRegularFile (const juce::File& file)
{
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return false;

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    struct stat info
    {
    };
    return ::stat (path.toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
#else
    return file.existsAsFile();
#endif
}

void keepThisBinaryLoaded()
{
#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    static std::once_flag once;
    std::call_once (once,
                    []
                    {
                        // A second reference that is never closed, made resident: the library's last dlclose()
                        // no longer unmaps it. For the main program there is nothing to keep and dlopen says so.
                        Dl_info info {};

                        if (::dladdr (reinterpret_cast<void*> (&keepThisBinaryLoaded), &info) != 0
                            && info.dli_fname != nullptr)
                            ::dlopen (info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
                    });
#endif
}
} // namespace platform

} // namespace velmora::model
