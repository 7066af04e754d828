#include "driver/frameworkuser/genicam/nodemapresources.h"

#include "foundation/process.h"

#include <windows.h>

#include <algorithm>

namespace {

constexpr wchar_t kResourceType[] = L"GENICAM_XMLs";

struct KindTag {
    std::wstring_view tag;
    NodeMapKind bound;
    NodeMapKind unbound = bound;
};

/// The first tag that a name contains decides.
constexpr KindTag kKindTags[] = {
    {L"_SYS", NodeMapKind::System, NodeMapKind::UnboundSystem},
    {L"_DIG", NodeMapKind::Digitizer, NodeMapKind::UnboundDigitizer},
    {L"_APP", NodeMapKind::Application},
    {L"_BLOB", NodeMapKind::Blob},
    {L"_BUF", NodeMapKind::Buffer},
    {L"_DISP", NodeMapKind::Display},
    {L"_SEQ", NodeMapKind::Sequence},
};

BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR names) {
    if (!IS_INTRESOURCE(name)) {
        reinterpret_cast<std::vector<std::wstring>*>(names)->emplace_back(name);
    }
    return TRUE;
}

std::span<const std::byte> LoadBytes(HMODULE module, const std::wstring& name) {
    const HRSRC resource = FindResourceW(module, name.c_str(), kResourceType);
    const HGLOBAL loaded = resource != nullptr ? LoadResource(module, resource) : nullptr;
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr) {
        return {};
    }
    return {static_cast<const std::byte*>(data), SizeofResource(module, resource)};
}

} // namespace

std::vector<EmbeddedXmlResource> LoadEmbeddedXmlResources() {
    // Windows reads a null module as the running program, whose resources are not ours.
    const HMODULE module = ModuleHandle();
    if (module == nullptr) {
        return {};
    }
    std::vector<std::wstring> names;
    EnumResourceNamesW(module, kResourceType, CollectName, reinterpret_cast<LONG_PTR>(&names));

    std::vector<EmbeddedXmlResource> resources;
    for (std::wstring& name : names) {
        if (const auto bytes = LoadBytes(module, name); !bytes.empty()) {
            resources.push_back({std::move(name), bytes});
        }
    }
    return resources;
}

NodeMapResourceInfo ParseNodeMapResourceName(const std::wstring& name) {
    const auto contains = [&](std::wstring_view tag) { return name.find(tag) != std::wstring::npos; };
    NodeMapResourceInfo info{.name = name, .hasObjectIdTag = contains(L"_VYXID")};
    if (const auto row = std::ranges::find_if(kKindTags, contains, &KindTag::tag); row != std::end(kKindTags)) {
        info.kind = info.hasObjectIdTag ? row->bound : row->unbound;
    }
    return info;
}
