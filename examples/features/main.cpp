// Lists, reads and sets the features of a system and its first digitizer by name.

#include "examples/common/example.h"

namespace {

/// One feature, named "NODEMAP:FEATURE". Every node map is reached through a digitizer, also the system's.
class Feature {
public:
    Feature(VYX_ID digitizer, std::wstring name) : digitizer_(digitizer), name_(std::move(name)) {}

    // The error check follows the inquire directly because it reports the calling thread's last
    // call; a failed inquire therefore throws instead of returning the initial 0.
    VYX_INT64 Number(VYX_INT inquireType) const {
        VYX_INT64 number = 0;
        VdigInquireFeature(digitizer_, inquireType, name_.c_str(), V_TYPE_INT64, &number);
        ThrowOnError();
        return number;
    }

    // Asks twice: first for the length, by adding V_STRING_SIZE to the inquire type, then for the
    // characters, telling the call how large the array is. The result is copied up to the first
    // terminator, so spare elements are dropped.
    std::wstring Text(VYX_INT inquireType) const {
        std::vector<wchar_t> text(Number(inquireType + V_STRING_SIZE) + 1);
        VdigInquireFeature(digitizer_, inquireType, name_.c_str(),
                           V_TYPE_STRING + V_FEATURE_USER_ARRAY_SIZE(text.size()), text.data());
        ThrowOnError();
        return text.data();
    }

    std::wstring Value() const {
        try {
            return Text(V_FEATURE_VALUE_AS_STRING);
        } catch (const std::runtime_error&) {
            // Only an enumeration gets a second try, as a number; for other types the first error
            // goes on to the caller.
            if (Number(V_FEATURE_TYPE) != V_TYPE_ENUMERATION)
                throw;
            // An enumeration can hold a value that has no name.
            return std::to_wstring(Number(V_FEATURE_VALUE));
        }
    }

    // The value goes over as text whatever the feature's type is, so callers need not parse it.
    void Set(const std::wstring& text) const {
        VdigControlFeature(digitizer_, V_FEATURE_VALUE_AS_STRING, name_.c_str(), V_TYPE_STRING, text.c_str());
        ThrowOnError();
    }

    // Matches "RO" and "RW"; the lower-case names and "WO" do not begin with a capital R.
    bool IsReadable() const { return Access()[0] == 'R'; }

    const char* Access() const {
        constexpr const char* kModes[] = {"unknown", "not implemented", "not available", "WO", "RO", "RW"};
        // The access mode is the index, so the order of kModes must match the values of the
        // module's constants.
        return kModes[Number(V_FEATURE_ACCESS_MODE)];
    }

    /// The features of a category.
    std::vector<Feature> Children() const {
        // Keeps the colon: "VdigControl:Root" gives "VdigControl:", to which each child's name is
        // appended.
        const std::wstring nodeMap = name_.substr(0, name_.find(L':') + 1);
        std::vector<Feature> children;
        for (VYX_INT index = 0, count = Number(V_SELECTED_FEATURE + V_ELEMENT_COUNT); index < count; ++index)
            children.emplace_back(digitizer_, nodeMap + Text(V_SELECTED_FEATURE + index + V_FEATURE_NAME));
        return children;
    }

private:
    VYX_ID digitizer_;
    std::wstring name_;
};

// Depth-first: a category prints its display name and recurses two columns further in, while other
// features print the name that a request takes.
void PrintTree(const Feature& category, int indent) {
    for (const Feature& feature : category.Children()) {
        if (feature.Number(V_FEATURE_TYPE) == V_TYPE_CATEGORY) {
            std::printf("%*s%s\n", indent, "", Narrow(feature.Text(V_FEATURE_DISPLAY_NAME)).c_str());
            PrintTree(feature, indent + 2);
        } else {
            // A feature that cannot be read is listed without a value, since inquiring it could
            // throw and end the listing.
            const std::string value = feature.IsReadable() ? " = " + Narrow(feature.Value()) : "";
            std::printf("%*s%s%s [%s]\n", indent, "", Narrow(feature.Text(V_FEATURE_NAME)).c_str(), value.c_str(),
                        feature.Access());
        }
    }
}

/// Serves "MAP:NAME" or "MAP:NAME=VALUE".
void Serve(VYX_ID digitizer, const std::string& request) {
    // Splits at the first equals sign, so a value may contain more of them. Without one, substr
    // takes the whole request as the name.
    const std::size_t equals = request.find('=');
    const std::string name = request.substr(0, equals);
    const Feature feature(digitizer, Widen(name));
    if (equals != request.npos) {
        feature.Set(Widen(request.substr(equals + 1)));
        // After a set, the value is read back and printed, which a write-only feature does not
        // allow.
        if (!feature.IsReadable())
            return;
    }
    std::printf("%s = %s\n", name.c_str(), Narrow(feature.Value()).c_str());
}

void Run(const std::string& dcf, const std::vector<std::string>& requests) {
    const VyxApplication application(VappAlloc(nullptr, V_DEFAULT));
    const VyxSystem system(VsysAlloc(application, V_SYSTEM_TARVIK_HD, V_DEV0, V_DEFAULT));
    ThrowOnError();
    const VyxDigitizer digitizer(VdigAlloc(system, V_DEV0, Widen(dcf).c_str(), V_DEFAULT));
    ThrowOnError();

    for (const std::string& request : requests)
        Serve(digitizer, request);
    if (requests.empty()) {
        for (const char* nodeMap : {"VsysControl", "VdigControl"}) {
            std::printf("%s\n", nodeMap);
            PrintTree(Feature(digitizer, Widen(nodeMap) + L":Root"), 2);
        }
    }
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    std::string dcf = "V_DEFAULT";
    std::vector<std::string> requests;
    CLI::App commandLine("Reads and sets features by name. Without any, prints both node maps.", "features");
    commandLine.add_option("--dcf", dcf, "A DCF file or a stock name such as V_PAL; V_DEFAULT detects the input")
        ->type_name("NAME");
    commandLine.add_option("features", requests, "Served in order; MAP is VsysControl or VdigControl")
        ->type_name("MAP:NAME[=VALUE]");
    // The lambda captures by reference because RunExample fills both variables by parsing before
    // it calls Run.
    return RunExample(commandLine, argc, argv, [&] { Run(dcf, requests); });
}
