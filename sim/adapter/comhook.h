#pragma once

#include "sim/common/patch.h"

#include <unknwn.h>

#include <atomic>
#include <bit>
#include <cstdint>

namespace sim {

/// Takes over one method of a COM interface, for every object that shares the table of a sample object. Hooks
/// of different layers, which any type names, can lie on top of one another.
template <auto Method, typename Layer = void>
class ComHook;

template <typename Interface, typename Result, typename... Arguments,
          Result (STDMETHODCALLTYPE Interface::*Method)(Arguments...), typename Layer>
class ComHook<Method, Layer> {
public:
    using Function = Result(STDMETHODCALLTYPE*)(Interface*, Arguments...);

    static void Install(Interface* sample, Function replacement) {
        real_ = reinterpret_cast<Function>(PatchComSlot(sample, Slot(), reinterpret_cast<void*>(replacement)));
    }

    static Result CallReal(Interface* object, Arguments... arguments) { return real_(object, arguments...); }

private:
    /// GCC stores a pointer to a virtual function as its offset in the table plus 1.
    static std::size_t Slot() {
        struct MemberPointer {
            std::uintptr_t offsetPlusOne;
            std::ptrdiff_t thisAdjustment;
        };
        return (std::bit_cast<MemberPointer>(Method).offsetPlusOne - 1) / sizeof(void*);
    }

    static inline Function real_ = nullptr;
};

/// What the adapter knows about a real surface. It is given to the surface as private data, so it is found through any
/// of the surface's interfaces, and goes when the surface goes.
class SurfaceNote : public IUnknown {
public:
    static constexpr GUID kId = {0x5D0C7A41, 0x92B3, 0x4E58, {0xA6, 0x1F, 0x3C, 0x74, 0xE0, 0x9B, 0x28, 0xD5}};

    virtual ~SurfaceNote() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** result) override {
        *result = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::atomic<ULONG> references_ = 0;
};

} // namespace sim
