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
#include <thread>
#include <time.h>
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

/** The threads in watched calls: a fixed table a thread claims a row of on its first watched call (no allocation)
    and gives back as it ends. A row's deadline is set while its thread is inside a watched call; the watchdog
    marks the call it interrupts by its serial, so that a call that ended just before the signal came, and the
    next call of that thread, are left alone. */
struct WatchedThread
{
    std::atomic<pthread_t> owner { 0 };
    std::atomic<juce::uint32> deadline { 0 }; ///< a millisecond counter value; 0 outside a watched call
    std::atomic<juce::uint32> serial { 0 };
    std::atomic<juce::uint32> interrupted { 0 }; ///< the serial of the call the watchdog interrupts
};

constexpr int maxWatchedThreads = 64;
std::array<WatchedThread, maxWatchedThreads> watchedThreads {};
std::atomic<bool> watchdogRunning { false };
pthread_key_t watchKey {};
bool watchKeyMade = false;
int hangSignalNumber = 0;
struct sigaction previousHangAction;

thread_local int watchedRow = -1;
thread_local sigjmp_buf* watchedJump = nullptr;

juce::uint32 millisecondCounter() noexcept
{
    timespec now {};
    clock_gettime (CLOCK_MONOTONIC, &now);
    return (juce::uint32) ((juce::uint64) now.tv_sec * 1000u + (juce::uint64) now.tv_nsec / 1000000u);
}

/** The key's destructor, as a thread that watched a call ends. */
void watchedThreadEnded (void* row)
{
    auto& watched = watchedThreads[(size_t) (reinterpret_cast<std::uintptr_t> (row) - 1)];
    watched.deadline.store (0);
    watched.owner.store (0);
}

int claimWatchedRow() noexcept
{
    if (watchedRow >= 0)
        return watchedRow;

    const auto self = pthread_self();

    for (int i = 0; i < maxWatchedThreads; ++i)
    {
        pthread_t empty = 0;

        if (watchedThreads[(size_t) i].owner.compare_exchange_strong (empty, self))
        {
            if (watchKeyMade)
                pthread_setspecific (watchKey, reinterpret_cast<void*> ((std::uintptr_t) i + 1));

            watchedRow = i;
            return i;
        }
    }

    return -1;
}

/** The processor time a thread has used, in nanoseconds; -1 when it cannot be read. */
juce::int64 threadProcessorNanoseconds (pthread_t thread) noexcept
{
    clockid_t clock {};
    timespec used {};

    if (pthread_getcpuclockid (thread, &clock) != 0 || clock_gettime (clock, &used) != 0)
        return -1;

    return (juce::int64) used.tv_sec * 1000000000 + used.tv_nsec;
}

/** Every 50 ms: interrupts each watched call that passed its deadline, once. A call past it whose thread keeps
    computing (half the processor time of 100 ms or more) has hung; one whose thread barely runs (a machine too
    busy to give it time, or a call that waits) is given blockedGraceMs more before it counts as hung. */
void watchOverrunningCalls()
{
    constexpr juce::uint32 sampleMs = 100, blockedGraceMs = 9000;

    struct Sample
    {
        juce::uint32 serial = 0, at = 0;
        juce::int64 processorNs = -1;
    };

    std::array<Sample, maxWatchedThreads> samples {};

    for (;;)
    {
        const timespec pause { 0, 50 * 1000 * 1000 };
        nanosleep (&pause, nullptr);
        const auto now = millisecondCounter();

        for (size_t i = 0; i < watchedThreads.size(); ++i)
        {
            auto& watched = watchedThreads[i];
            auto& sample = samples[i];
            const auto deadline = watched.deadline.load();
            const auto owner = watched.owner.load();

            if (deadline == 0 || owner == 0 || (juce::int32) (now - deadline) < 0)
                continue;

            const auto serial = watched.serial.load();

            if (watched.interrupted.load() == serial)
                continue;

            if (sample.serial != serial || sample.processorNs < 0)
            {
                sample = { serial, now, threadProcessorNanoseconds (owner) };
                continue;
            }

            if (now - sample.at < sampleMs)
                continue;

            const auto used = threadProcessorNanoseconds (owner);
            const bool computing =
                used >= 0 && (used - sample.processorNs) * 2 >= (juce::int64) (now - sample.at) * 1000000;

            if (computing || now - deadline >= blockedGraceMs)
            {
                watched.interrupted.store (serial);
                pthread_kill (owner, hangSignalNumber);
            }
            else
            {
                sample = { serial, now, used };
            }
        }
    }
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
void handleHang (int sig, siginfo_t* info, void* context)
{
    if (auto* jump = watchedJump; jump != nullptr && watchedRow >= 0)
    {
        auto& watched = watchedThreads[(size_t) watchedRow];

        if (watched.deadline.load() != 0 && watched.interrupted.load() == watched.serial.load())
        {
            faultAddress.store (instructionAddress (info, context), std::memory_order_relaxed);
            faultSignal.store (sig, std::memory_order_relaxed);
            siglongjmp (*jump, 1);
        }

        return; // the call ended before the signal came
    }

    if ((previousHangAction.sa_flags & SA_SIGINFO) != 0 && previousHangAction.sa_sigaction != nullptr)
        previousHangAction.sa_sigaction (sig, info, context);
    else if (previousHangAction.sa_handler != SIG_DFL && previousHangAction.sa_handler != SIG_IGN
             && previousHangAction.sa_handler != nullptr)
        previousHangAction.sa_handler (sig);
}

/** Starts the watchdog once; on a thread that may make threads. */
void startWatchdog()
{
    static std::once_flag once;

    std::call_once (once,
                    []
                    {
                        try
                        {
                            std::thread (watchOverrunningCalls).detach();
                            watchdogRunning.store (true);
                        }
                        catch (...)
                        {
                        }
                    });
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

                        // A real-time signal no host or plug-in we know of uses; one we did not send goes on to
                        // whatever handled it before
                        watchKeyMade = pthread_key_create (&watchKey, watchedThreadEnded) == 0;
                        hangSignalNumber = SIGRTMIN + 5;
                        struct sigaction hang
                        {
                        };
                        hang.sa_sigaction = handleHang;
                        hang.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK | SA_RESTART;
                        sigemptyset (&hang.sa_mask);
                        sigaction (hangSignalNumber, &hang, &previousHangAction);
                    });
}

void crashguard::prepareThread()
{
    install();
    startWatchdog();

    if (threadStackState != 1)
        adoptThreadStack (true);
}

void crashguard::reserveThreadStacks (int count)
{
    install();
    startWatchdog();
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

bool crashguard::callGuardedWithin (int limitMs, void (*fn) (void*), void* context)
{
    const auto row = watchdogRunning.load() ? claimWatchedRow() : -1;

    // Nested in a watched call of this thread: that call's deadline holds
    if (row < 0 || watchedJump != nullptr)
        return callGuarded (fn, context);

    auto& watched = watchedThreads[(size_t) row];
    sigjmp_buf jump;
    sigjmp_buf* const outer = currentJump;

#if defined(__x86_64__) || defined(__i386__)
    const unsigned int floatControl = _mm_getcsr();
#endif

    if (sigsetjmp (jump, 0) != 0)
    {
        watched.deadline.store (0);
        watchedJump = nullptr;
        currentJump = outer;
#if defined(__x86_64__) || defined(__i386__)
        _mm_setcsr (floatControl);
#endif
        return false;
    }

    watched.serial.fetch_add (1);
    watched.deadline.store (
        juce::jmax ((juce::uint32) 1, millisecondCounter() + (juce::uint32) juce::jmax (1, limitMs)));
    watchedJump = &jump;
    bool ran = false;

    try
    {
        ran = callGuarded (fn, context);
    }
    catch (...)
    {
        watched.deadline.store (0);
        watchedJump = nullptr;
        throw;
    }

    watched.deadline.store (0);
    watchedJump = nullptr;
    return ran;
}

int crashguard::hangSignal() noexcept { return hangSignalNumber; }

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
