#include "driver/board/dcf/dcfsearch.h"

#include "foundation/cregistrykey.h"
#include "foundation/environment.h"

namespace Dcf {
namespace {

constexpr std::int64_t kPathSize = 1024;
constexpr std::int64_t kHomeSize = MAX_PATH;

UniqueFile OpenText(const CVYXString& path) {
    return UniqueFile(path.Size() <= kPathSize ? _wfopen(path.c_str(), L"rt") : nullptr);
}

bool IsAbsolutePath(std::wstring_view path) {
    return (path.size() > 1 && path[1] == L':') || path.starts_with(L"\\\\");
}

bool StartsWithTilde(const CVYXString& path) {
    return path.View().starts_with(L'~');
}

/// A value that is too long counts as not set.
CVYXString Variable(const wchar_t* name, std::int64_t size) {
    CVYXString value;
    return GetEnvironmentSetting(value, name) && value.Size() <= size ? value : CVYXString();
}

CVYXString ExpandHome(const CVYXString& path) {
    const CVYXString home = Variable(L"HOME", kHomeSize);
    return home.IsEmpty() ? path : home + path.Mid(1);
}

CVYXString SearchList() {
    CVYXString list;
    if (CRegistryKey(RegistryRoot::ImagingBoard, L"DirureRa", false).QueryString(L"DCFPATH", list))
        list += L";";
    return list + Variable(L"DIRURERADCF", kPathSize);
}

} // namespace

UniqueFile FindFile(const std::wstring& name) {
    if (UniqueFile file = OpenText(name.c_str()); file || IsAbsolutePath(name))
        return file;
    for (CVYXString& path : SearchList().Split(L";", false)) {
        if (path.IsEmpty())
            break;
        if (!path.View().ends_with(L'/') && !path.View().ends_with(L'\\'))
            path += L"/";
        path += name.c_str();
        if (UniqueFile file = OpenText(StartsWithTilde(path) ? ExpandHome(path) : path))
            return file;
    }
    return nullptr;
}

} // namespace Dcf
