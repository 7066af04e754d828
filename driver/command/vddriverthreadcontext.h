#pragma once

#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "driver/command/vdvyxthreadcontext.h"
#include "foundation/cerror.h"
#include "foundation/clogprovider.h"
#include "foundation/errors.h"
#include "foundation/uniquehandle.h"
#include "host/commandcodes.h"
#include "host/constants_common.h"

class VDDeviceDriver;

/// The link of one thread context to one system. It owns neither object; the global lock guards it.
struct CSystemVyxThreadContext {
    std::int64_t systemNumber = 0;
    VDVyxThreadContext* current = nullptr;
    VDVyxThreadContext* defaultObject = nullptr; ///< Null once freed; the next lookup makes a new one.
};

/// The first error of a command. Sub-codes 5, 6 and 7 of the module's codes stand for the free texts.
struct ThreadError {
    static constexpr std::int64_t kFirstFreeText = 5;

    std::int64_t code = 0;
    std::array<std::int64_t, 3> subCodes{};
    std::int64_t subCodeCount = 0; ///< The number of leading non-zero sub-codes.
    std::array<std::wstring, 3> freeTexts;

    /// Whether it holds nothing but what Clear leaves.
    bool IsClear() const {
        return code == 0 && subCodes == decltype(subCodes){} && subCodeCount == 0 &&
               std::ranges::all_of(freeTexts, [](const std::wstring& text) { return text.empty(); });
    }

    /// Back to no error, keeping the texts' storage for the next one.
    void Clear() {
        code = 0;
        subCodes = {};
        subCodeCount = 0;
        for (std::wstring& text : freeTexts) {
            text.clear();
        }
    }

    /// Hands the error to a fresh record and clears this one. Only the texts that there are move: moving an empty
    /// one would still copy it.
    ThreadError TakeOut() {
        ThreadError taken;
        if (IsClear()) {
            return taken;
        }
        taken.code = code;
        taken.subCodes = subCodes;
        taken.subCodeCount = subCodeCount;
        for (std::size_t i = 0; i < freeTexts.size(); ++i) {
            if (!freeTexts[i].empty()) {
                taken.freeTexts[i] = std::move(freeTexts[i]);
            }
        }
        Clear();
        return taken;
    }
};
// IsClear, Clear and TakeOut name every field, so a field added to the record must be added to them too.
static_assert(sizeof(ThreadError) == sizeof(ThreadError::code) + sizeof(ThreadError::subCodes) +
                                         sizeof(ThreadError::subCodeCount) + sizeof(ThreadError::freeTexts));

/// The module's state for one calling thread: its first error, the command in progress, the overlapped record of its
/// device requests and its links to the systems.
///
/// The driver owns it, and only its own thread uses it. The exceptions are the links and the current thread object,
/// which other threads change under the global lock when they free a thread object or a system.
class VDDriverThreadContext : public CLogProvider {
public:
    /// The flags of the command in progress. A nested command overwrites them and does not restore them.
    struct CommandFlags {
        bool checkArguments = false;
        bool checkOnly = false;
        bool extendedVariant = false;
    };

    explicit VDDriverThreadContext(VDDeviceDriver& driver);
    VDDriverThreadContext(const VDDriverThreadContext&) = delete;
    VDDriverThreadContext& operator=(const VDDriverThreadContext&) = delete;

    VDDeviceDriver& Driver() const { return driver_; }

    // Errors. The first one wins until it is cleared; a null text counts as not given.

    /// Code 0 clears the error.
    void SetError(std::int64_t code, std::int64_t subCode1 = 0, std::int64_t subCode2 = 0, std::int64_t subCode3 = 0);
    void SetError(ErrorId error) { SetError(error.code, error.subCode); }
    /// Records the error that the record holds, if it holds one.
    void SetError(const CError& error);
    void SetErrorWithTexts(std::int64_t code, const wchar_t* text1, const wchar_t* text2 = nullptr,
                           const wchar_t* text3 = nullptr);
    void SetErrorSubWithTexts(std::int64_t code, std::int64_t subCode1, const wchar_t* text1,
                              const wchar_t* text2 = nullptr);
    void SetErrorSubWithTexts(ErrorId error, const wchar_t* text1, const wchar_t* text2 = nullptr) {
        SetErrorSubWithTexts(error.code, error.subCode, text1, text2);
    }
    void SetErrorSubsWithText(std::int64_t code, std::int64_t subCode1, std::int64_t subCode2, const wchar_t* text);
    void ClearError() { SetError(0); }

    /// Store the texts reported for codes of other modules. They outlast a clear.
    void SetErrorMainText(const wchar_t* text);
    void SetErrorSubText(int slot, const wchar_t* text);
    const std::wstring& ErrorMainText() const { return mainText_; }
    const std::wstring& ErrorSubText(int slot) const { return subTexts_[slot == 1 ? 0 : 1]; }

    /// Replaces the code and first sub-code, even of a pending error, and keeps the rest.
    void OverwriteError(ErrorId error);

    /// Clears the error and returns it, so that a step can run as if none were pending. RestoreError puts it back in
    /// place of whatever was recorded since, unless it is empty.
    ThreadError TakeError();
    void RestoreError(ThreadError error);

    bool HasError() const { return error_.code != 0; }
    std::int64_t ErrorCode() const { return error_.code; }
    const ThreadError& Error() const { return error_; }

    /// Answers the host. The results point to 64-bit integers or to buffers of kErrorTextLength characters.
    std::int64_t GetError(ErrorRequest request, const std::array<void*, 4>& results) const;

    // The command in progress.

    CommandFlags& Flags() { return flags_; }
    bool IsCheckOnly() const { return flags_.checkOnly; }
    bool IsExtendedVariant() const { return flags_.extendedVariant; }

    /// Takes the flags of the command's block. Returns true for an outermost command.
    bool EnterCommand(std::uint32_t commandFlags);
    void LeaveCommand();
    /// False when the current thread object masks this thread's commands.
    bool AcceptsCommands() const;
    void BeginCommand() {}
    /// Waits for the thread's queued work when the system or the thread object is in synchronous mode.
    void EndCommand();

    // Thread objects.

    /// The thread object for the system that the command in progress addresses; may be null.
    VDVyxThreadContext* CurrentThreadObject() const { return current_.load(std::memory_order_acquire); }
    /// The kernel context of the current thread object, or 0.
    std::uint64_t KernelContextId() const;
    /// Makes this thread's requests use another kernel context, until it is called with 0.
    void BorrowKernelContext(std::uint64_t contextId) { borrowedKernelContext_ = contextId; }
    void SelectThreadObject(std::int64_t systemNumber, VDVyxThreadContext& object);

    /// Sends one device request and waits for it. Returns the number of bytes answered; when the call itself fails,
    /// records the error and returns nothing.
    std::optional<DWORD> IoControl(HANDLE device, DWORD code, void* input, DWORD inputSize, void* output,
                                   DWORD outputSize);

    std::int64_t setting1819 = V_DEFAULT; ///< Kept for the host by thread control and inquire 1819.

private:
    // The driver keeps the links of all threads in step. It calls the next four with the global lock held.
    friend class VDDeviceDriver;
    void SetCurrentThreadObject(VDVyxThreadContext* object) { current_.store(object, std::memory_order_release); }
    CSystemVyxThreadContext* FindSystemContext(std::int64_t systemNumber);
    void DetachThreadObject(std::int64_t systemNumber, const void* object);
    void ReleaseSystemContext(std::int64_t systemNumber, VDDriverThreadContext& caller);

    void RecordError(std::int64_t code, std::array<std::int64_t, 3> subCodes, std::array<const wchar_t*, 3> freeTexts);
    std::array<const wchar_t*, 4> ErrorTexts() const;
    void CheckStopOnError() const;

    VDDeviceDriver& driver_;
    VDVyxThreadContext objectOfNoSystem_{0};
    std::vector<CSystemVyxThreadContext> links_;
    std::atomic<VDVyxThreadContext*> current_ = &objectOfNoSystem_;

    std::uint64_t borrowedKernelContext_ = 0;
    UniqueHandle ioEvent_;
    OVERLAPPED overlapped_{};

    CommandFlags flags_;
    std::int64_t nestingDepth_ = 0;
    std::uint64_t commandMask_ = 1;

    ThreadError error_;
    std::wstring mainText_;
    std::array<std::wstring, 2> subTexts_;
};
