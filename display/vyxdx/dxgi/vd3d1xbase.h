#pragma once

#include "display/vyxdx/dxgi/vdxgifactory.h"
#include "display/vyxdx/head/tracename.h"

#include <functional>
#include <optional>

/// What the process-wide entry objects of Direct3D 10 and 11 share: the run-time library, a DXGI factory, and the
/// services that find an output by its position. Nothing changes after construction, so any thread may call.
///
/// Positions count the outputs of all adapters, in the order of the adapters. A DXGI 1.1 adapter that has no output
/// takes one position too. A service answers `Failed` for a position that does not exist.
class VD3D1xBase {
public:
    VD3D1xBase(const VD3D1xBase&) = delete;
    VD3D1xBase& operator=(const VD3D1xBase&) = delete;

    /// Why there is no factory, if there is none.
    DisplayStatus GetStatus() const { return factory_ ? factory_->GetStatus() : DisplayStatus::LibraryNotLoaded; }
    IDXGIFactory* GetFactory() const { return factory_ ? factory_->GetFactory() : nullptr; }

    DisplayStatus GetAdapterDescription(std::int64_t position, DXGI_ADAPTER_DESC& description) const;
    /// `mode` is the one closest to the output's present mode. Both are zero for an adapter without outputs.
    DisplayStatus GetOutputInformations(std::int64_t position, IUnknown* device, DXGI_OUTPUT_DESC& description,
                                        DXGI_MODE_DESC& mode) const;

protected:
    /// What the shared code traces as: the operations of the class that it runs for.
    struct TraceNames {
        const char* constructor;
        const char* destructor;
        const char* getAdapterDescription;
        const char* getOutputInformations;
    };

    template <TraceName Class>
    static constexpr TraceNames kTraceNames = {
        kConstructorTraceName<Class>.data(),
        kDestructorTraceName<Class>.data(),
        kQualifiedTraceName<Class, "GetAdapterDescription">.data(),
        kQualifiedTraceName<Class, "GetOutputInformations">.data(),
    };

    VD3D1xBase(const wchar_t* library, const TraceNames& names);
    ~VD3D1xBase();

    /// Null for a position that does not exist.
    std::unique_ptr<VDXGIAdapter> FindAdapter(std::int64_t position) const { return Find(position).adapter; }

    /// Calls the library's device creator `name` for an adapter, with the arguments that follow the adapter.
    template <typename Creator, typename... Arguments>
    HRESULT CallDeviceCreator(const char* name, const VDXGIAdapter& adapter, Arguments... arguments) const {
        const auto create = library_ ? FindExport<Creator>(library_.get(), name) : nullptr;
        return create ? WithCreationFlags(adapter, [&] { return create(adapter.GetAdapter(), arguments...); }) : E_FAIL;
    }

private:
    struct Place {
        std::unique_ptr<VDXGIAdapter> adapter;
        /// Null for an adapter without outputs.
        ComPtr<IDXGIOutput> output;
    };

    Place Find(std::int64_t position) const;
    static HRESULT WithCreationFlags(const VDXGIAdapter& adapter, const std::function<HRESULT()>& create);

    const TraceNames names_;
    UniqueModule library_;
    /// Empty when the library could not be loaded.
    std::optional<VDXGIFactory> factory_;
};
