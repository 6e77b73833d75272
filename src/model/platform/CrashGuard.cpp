#include "model/platform/CrashGuard.h"

#include "model/platform/RegularFile.h"

#include <array>
#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
    #include <xmmintrin.h>
#endif

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
constexpr int guardedSignals[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT };
constexpr int numGuardedSignals = (int) (sizeof (guardedSignals) / sizeof (guardedSignals[0]));

struct sigaction previousActions[numGuardedSignals];

thread_local sigjmp_buf* currentJump = nullptr;

std::atomic<std::uintptr_t> faultAddress { 0 };
std::atomic<int> faultSignal { 0 };

//==============================================================================
/** The C library's record of its last fatal message (glibc's __abort_msg: a page-rounded size, then the text),
    which it sets before it aborts on a damaged heap, a smashed stack or a failed assert. Null where the library
    keeps none. */
struct AbortMessage
{
    unsigned int size;
    char text[1];
};

AbortMessage* const* abortMessage = nullptr;
const AbortMessage* abortMessageSeen = nullptr;

bool startsWith (const char* text, const char* prefix) noexcept
{
    return std::strncmp (text, prefix, std::strlen (prefix)) == 0;
}

/** True when this SIGABRT is the C library giving up on the process's own memory: malloc's and free's checks
    ("free(): invalid pointer", "corrupted size vs. prev_size", malloc.c's own asserts), the stack protector and
    the fortified calls ("*** stack smashing detected ***"). A plug-in's assert, std::terminate and abort() are
    not. Reads memory only (it runs inside the handler). */
bool libraryGaveUp() noexcept
{
    const auto* message = abortMessage != nullptr ? *abortMessage : nullptr;

    // The record is replaced on each fatal message: an older one belongs to an abort already handled.
    if (message == nullptr || message == abortMessageSeen)
        return false;

    abortMessageSeen = message;
    const char* text = message->text;

    if (startsWith (text, "*** ") || startsWith (text, "corrupted ") || startsWith (text, "double free")
        || startsWith (text, "Fatal glibc error") || std::strstr (text, "malloc.c:") != nullptr
        || std::strstr (text, "arena.c:") != nullptr)
        return true;

    // "free(): ...", "malloc_consolidate(): ...", "munmap_chunk(): ...": a function of the allocator by name.
    auto* end = text;

    while ((*end >= 'a' && *end <= 'z') || *end == '_')
        ++end;

    return end != text && startsWith (end, "(): ");
}

//==============================================================================
/** The alternate signal stacks: each a mapping of a guard page (the stack grows down onto it) and the stack. */
constexpr size_t signalStackBytes = 64 * 1024;
constexpr int maxReservedStacks = 16;

std::array<std::atomic<void*>, maxReservedStacks> reservedStacks {};
size_t guardBytes = 4096;
pthread_key_t stackKey {};
bool stackKeyMade = false;

/** 0 not looked at, 1 has a stack, 2 looked at on a real-time path and found none (prepareThread gives it one). */
thread_local int threadStackState = 0;

size_t mappingBytes() noexcept { return guardBytes + signalStackBytes; }

void* mapStack() noexcept
{
    auto* base = mmap (nullptr, mappingBytes(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);

    if (base == MAP_FAILED)
        return nullptr;

    mprotect (base, guardBytes, PROT_NONE);
    return base;
}

void giveBackStack (void* base) noexcept
{
    for (auto& slot : reservedStacks)
    {
        void* empty = nullptr;

        if (slot.compare_exchange_strong (empty, base))
            return;
    }

    munmap (base, mappingBytes());
}

void* takeReservedStack() noexcept
{
    for (auto& slot : reservedStacks)
        if (auto* base = slot.exchange (nullptr))
            return base;

    return nullptr;
}

/** The key's destructor, as a thread that was given a stack ends. */
void threadEnded (void* base)
{
    stack_t current {};

    if (sigaltstack (nullptr, &current) == 0 && current.ss_sp == static_cast<char*> (base) + guardBytes)
    {
        stack_t off {};
        off.ss_flags = SS_DISABLE;
        sigaltstack (&off, nullptr);
    }

    giveBackStack (base);
}

/** Gives the calling thread a stack unless it has one: (mayMap) a new mapping, else a reserved one. The reserve is
    kept for the threads that may not map, a host's audio threads: one that may takes from it only when mapping
    fails. */
void adoptThreadStack (bool mayMap) noexcept
{
    stack_t current {};

    if (sigaltstack (nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0)
    {
        threadStackState = 1;
        return;
    }

    auto* base = mayMap ? mapStack() : nullptr;

    if (base == nullptr)
        base = takeReservedStack();

    stack_t stack {};
    stack.ss_sp = base != nullptr ? static_cast<char*> (base) + guardBytes : nullptr;
    stack.ss_size = signalStackBytes;

    if (base == nullptr || sigaltstack (&stack, nullptr) != 0)
    {
        if (base != nullptr)
            giveBackStack (base);

        threadStackState = 2;
        return;
    }

    if (stackKeyMade)
        pthread_setspecific (stackKey, base);

    threadStackState = 1;
}

std::uintptr_t instructionAddress (siginfo_t* info, void* context) noexcept
{
    juce::ignoreUnused (info, context);

#if defined(__x86_64__)
    if (context != nullptr)
        return (std::uintptr_t) static_cast<ucontext_t*> (context)->uc_mcontext.gregs[REG_RIP];
#elif defined(__aarch64__)
    if (context != nullptr)
        return (std::uintptr_t) static_cast<ucontext_t*> (context)->uc_mcontext.pc;
#endif

    return info != nullptr ? (std::uintptr_t) info->si_addr : 0;
}

int indexOfSignal (int sig) noexcept
{
    for (int i = 0; i < numGuardedSignals; ++i)
        if (guardedSignals[i] == sig)
            return i;

    return -1;
}

void handleFault (int sig, siginfo_t* info, void* context)
{
    if (auto* jump = currentJump; jump != nullptr && (sig != SIGABRT || ! libraryGaveUp()))
    {
        faultAddress.store (instructionAddress (info, context), std::memory_order_relaxed);
        faultSignal.store (sig, std::memory_order_relaxed);
        siglongjmp (*jump, 1);
    }

    // Not ours: behave as if we had never been installed.
    const auto index = indexOfSignal (sig);
    const auto& previous = previousActions[index < 0 ? 0 : index];

    if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr)
    {
        previous.sa_sigaction (sig, info, context);
        return;
    }

    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler != nullptr)
    {
        previous.sa_handler (sig);
        return;
    }

    // The default action: returning re-runs the faulting instruction, which now ends the process.
    signal (sig, SIG_DFL);

    if (info == nullptr || info->si_code <= 0)
        raise (sig);
}
} // namespace

void crashguard::install()
{
    static std::once_flag once;

    std::call_once (once,
                    []
                    {
                        // The handler must outlive a host's unload of this binary: it stays installed.
                        platform::keepThisBinaryLoaded();

                        guardBytes = (size_t) juce::jmax (4096L, sysconf (_SC_PAGESIZE));
                        stackKeyMade = pthread_key_create (&stackKey, threadEnded) == 0;
                        abortMessage = static_cast<AbortMessage* const*> (dlsym (RTLD_DEFAULT, "__abort_msg"));

                        if (abortMessage != nullptr)
                            abortMessageSeen = *abortMessage;

                        struct sigaction action
                        {
                        };
                        action.sa_sigaction = handleFault;
                        action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
                        sigemptyset (&action.sa_mask);

                        for (int i = 0; i < numGuardedSignals; ++i)
                            sigaction (guardedSignals[i], &action, &previousActions[i]);
                    });
}

void crashguard::prepareThread()
{
    install();

    if (threadStackState != 1)
        adoptThreadStack (true);
}

void crashguard::reserveThreadStacks (int count)
{
    install();
    int ready = 0;

    for (auto& slot : reservedStacks)
        if (slot.load() != nullptr)
            ++ready;

    for (; ready < juce::jmin (count, maxReservedStacks); ++ready)
        if (auto* base = mapStack())
            giveBackStack (base);
}

bool crashguard::threadHasSignalStack() noexcept
{
    stack_t current {};
    return sigaltstack (nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0;
}

bool crashguard::callGuarded (void (*fn) (void*), void* context)
{
    // A thread's first guarded call: a stack for the handler, taken from the reserve (no allocation here).
    if (threadStackState == 0)
        adoptThreadStack (false);

    sigjmp_buf jump;
    sigjmp_buf* const outer = currentJump;

#if defined(__x86_64__) || defined(__i386__)
    const unsigned int floatControl = _mm_getcsr();
#endif

    // savemask 0: no system call; the handler leaves the mask untouched (SA_NODEFER).
    if (sigsetjmp (jump, 0) != 0)
    {
        currentJump = outer;
#if defined(__x86_64__) || defined(__i386__)
        _mm_setcsr (floatControl);
#endif
        return false;
    }

    currentJump = &jump;

    try
    {
        fn (context);
    }
    catch (...)
    {
        currentJump = outer;
        throw;
    }

    currentJump = outer;
    return true;
}

std::uintptr_t crashguard::lastFaultAddress() noexcept { return faultAddress.load (std::memory_order_relaxed); }

int crashguard::lastFaultSignal() noexcept { return faultSignal.load (std::memory_order_relaxed); }

juce::String crashguard::describeAddress (std::uintptr_t address)
{
    if (address == 0)
        return "?";

    Dl_info info {};

    if (dladdr (reinterpret_cast<void*> (address), &info) != 0 && info.dli_fname != nullptr
        && info.dli_fbase != nullptr)
    {
        const auto offset = (juce::uint64) (address - (std::uintptr_t) info.dli_fbase);
        return juce::File (juce::String (info.dli_fname)).getFileName() + "+0x"
               + juce::String::toHexString ((juce::int64) offset);
    }

    return "0x" + juce::String::toHexString ((juce::int64) address) + " (no module)";
}

} // namespace velmora::model
