#include "driver/frameworkuser/genicam/hostobjectclasstable.h"

#include "host/calls.h"
#include "host/constants_object.h"

#include <algorithm>

namespace {

using enum NodeMapKind;

constexpr HostObjectClassInfo kHostObjectClassTable[] = {
    {"VyxApplication", "VappControl", "VappInquire", "Application", V_APPLICATION, Application},
    {"VyxSystem", "VsysControl", "VsysInquire", "System", V_SYSTEM, System},
    {"VyxDigitizer", "VdigControl", "VdigInquire", "Digitizer", V_DIGITIZER, Digitizer},
    {"VyxDisplay", "VdispControl", "VdispInquire", "Display", V_DISPLAY, Display},
    {"VyxArray", "VbufControl", "VbufInquire", "Array", V_ARRAY, Buffer},
    {"VyxImage", "VbufControl", "VbufInquire", "Image", V_IMAGE, Buffer},
    {"VyxKernel", "VbufControl", "VbufInquire", "Kernel", V_KERNEL, Buffer},
    {"VyxLut", "VbufControl", "VbufInquire", "Lut", V_LUT, Buffer},
    {"VyxStructElement", "VbufControl", "VbufInquire", "StructElement", V_STRUCT_ELEMENT, Buffer},
    {"VyxContainer", "VbufControl", "VbufInquire", "Container", V_CONTAINER, Buffer},
    {"VyxSequence", "VseqControl", "VseqInquire", "Sequence", V_SEQUENCE_CONTEXT, Sequence, false, "V_CONTEXT"},
    {"VyxBlobContext", "VblobControl", "VblobInquire", "Blob", V_BLOB_CONTEXT, Blob},
};

constexpr std::wstring_view kControlFunctionNames[] = {
    kDigitizerNodeMap, kSystemNodeMap, kSequenceNodeMap, L"VappControl",
    L"VdispControl",   L"VbufControl", L"VblobControl",
};

} // namespace

std::int64_t InquireHostObjectType(HostId object) {
    std::int64_t type = 0;
    HostObjectInquire(object, V_OBJECT_TYPE, &type);
    return type;
}

const HostObjectClassInfo* FindHostObjectClass(std::int64_t objectType) {
    const auto row = std::ranges::find(kHostObjectClassTable, objectType, &HostObjectClassInfo::objectType);
    return row != std::end(kHostObjectClassTable) ? row : nullptr;
}

std::span<const std::wstring_view> ControlFunctionNameSet() {
    return kControlFunctionNames;
}

bool IsControlFunctionName(std::wstring_view name) {
    return std::ranges::find(kControlFunctionNames, name) != std::end(kControlFunctionNames);
}
