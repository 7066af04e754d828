#include "examples/grab/png.h"

#include "examples/common/example.h"

#include <windows.h>

#include <wincodec.h>
#include <wrl/client.h>

#include <sstream>
#include <stdexcept>

using Microsoft::WRL::ComPtr;

namespace {

void CheckWriting(HRESULT result, const std::wstring& path) {
    if (FAILED(result)) {
        std::ostringstream text;
        text << "Cannot write the PNG file " << Narrow(path) << " (0x" << std::hex << result << ").";
        throw std::runtime_error(text.str());
    }
}

struct ComScope {
    explicit ComScope(const std::wstring& path) { CheckWriting(CoInitializeEx(nullptr, COINIT_MULTITHREADED), path); }
    ~ComScope() { CoUninitialize(); }
};

} // namespace

void WritePng(const std::wstring& path, std::span<std::uint32_t> pixels, unsigned width, unsigned height) {
    const ComScope com(path);
    const auto Check = [&](HRESULT result) { CheckWriting(result, path); };
    ComPtr<IWICImagingFactory> factory;
    Check(
        CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(factory.GetAddressOf())));

    ComPtr<IWICBitmap> bitmap;
    Check(factory->CreateBitmapFromMemory(width, height, GUID_WICPixelFormat32bppBGR, width * sizeof pixels[0],
                                          pixels.size_bytes(), reinterpret_cast<BYTE*>(pixels.data()), &bitmap));

    ComPtr<IWICStream> file;
    Check(factory->CreateStream(&file));
    Check(file->InitializeFromFilename(path.c_str(), GENERIC_WRITE));
    ComPtr<IWICBitmapEncoder> encoder;
    Check(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder));
    Check(encoder->Initialize(file.Get(), WICBitmapEncoderNoCache));

    ComPtr<IWICBitmapFrameEncode> frame;
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    Check(encoder->CreateNewFrame(&frame, nullptr));
    Check(frame->Initialize(nullptr));
    Check(frame->SetSize(width, height));
    Check(frame->SetPixelFormat(&format));
    Check(frame->WriteSource(bitmap.Get(), nullptr));
    Check(frame->Commit());
    Check(encoder->Commit());
}
