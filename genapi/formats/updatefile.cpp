#include "genapi/formats/updatefile.h"

#include "genapi/exceptions.h"
#include "genapi/formats/text.h"
#include "genapi/formats/xmlelement.h"
#include "genapi/formats/ziparchive.h"

#include <filesystem>
#include <fstream>
#include <map>

namespace GenApi {
namespace {

using Step = CFirmwareUpdateInfo::Step;

/// For the archive, and for all its uploads together.
constexpr std::size_t kMaxSize = 256 << 20;
constexpr std::int64_t kMaxResetMilliseconds = 10 * 60 * 1000;

std::string ReadArchive(const GenICam::gcstring& path) {
    const std::filesystem::path file = ToWide(path);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (!error && size > kMaxSize)
        throw GenICam::RuntimeException("The file is too large.");
    std::string bytes(error ? 0 : size, '\0');
    if (error || !std::ifstream(file, std::ios::binary).read(bytes.data(), std::ssize(bytes)))
        throw GenICam::RuntimeException("The file cannot be read.");
    return bytes;
}

std::uint32_t Milliseconds(const XmlElement& element, std::string_view attribute) {
    const std::string& text = element.Attribute(attribute);
    const std::int64_t time = text.empty() ? 0 : ParseInteger(text).value_or(-1);
    if (time < 0 || time > kMaxResetMilliseconds)
        element.Fail(Concat("has an invalid ", attribute, "."));
    return static_cast<std::uint32_t>(time);
}

class UpdateReader {
public:
    explicit UpdateReader(std::string_view bytes) : archive_(bytes) {}

    std::vector<CFirmwareUpdateInfo> ReadAll() {
        const XmlElement list = ParseXml(archive_.Extract(archive_.Find("update.xml"), kMaxXmlSize));
        if (list.name != "FirmwareUpdates" || list.children.empty())
            list.Fail("is not a list of updates.");
        std::vector<CFirmwareUpdateInfo> updates;
        updates.reserve(list.children.size());
        for (const XmlElement& element : list.children)
            updates.push_back(ReadUpdate(element));
        return updates;
    }

private:
    CFirmwareUpdateInfo ReadUpdate(const XmlElement& element) {
        if (element.name != "Update")
            element.Fail("is not an update.");
        CFirmwareUpdateInfo update;
        update.model = element.RequiredAttribute("Model");
        update.description = element.Attribute("Description");
        for (const XmlElement& child : element.children) {
            if (child.name == "Match")
                update.conditions.push_back({child.RequiredAttribute("Feature"), child.Attribute("Value")});
            else
                update.steps.push_back(ReadStep(child));
        }
        if (update.steps.empty())
            element.Fail("has no steps.");
        return update;
    }

    Step ReadStep(const XmlElement& element) {
        Step step;
        if (element.name == "Reset") {
            step.kind = Step::Kind::Reset;
            step.shutdownMilliseconds = Milliseconds(element, "ShutdownTime");
            step.startupMilliseconds = Milliseconds(element, "StartupTime");
            return step;
        }
        if (element.name == "Set") {
            step.argument = element.Attribute("Value");
        } else if (element.name == "Execute") {
            step.kind = Step::Kind::Execute;
        } else if (element.name == "Upload") {
            step.kind = Step::Kind::Upload;
            step.argument = element.RequiredAttribute("File");
            step.fileContent = Content(step.argument);
        } else {
            element.Fail("is an unknown step.");
        }
        step.feature = element.RequiredAttribute("Feature");
        return step;
    }

    std::shared_ptr<const std::string> Content(const std::string& name) {
        auto& content = files_[name];
        if (!content) {
            content = std::make_shared<const std::string>(archive_.Extract(archive_.Find(name), room_));
            room_ -= content->size();
        }
        return content;
    }

    ZipArchive archive_;
    std::map<std::string, std::shared_ptr<const std::string>> files_;
    std::size_t room_ = kMaxSize;
};

} // namespace

std::vector<CFirmwareUpdateInfo> ReadUpdateFile(const GenICam::gcstring& path) {
    try {
        const std::string bytes = ReadArchive(path);
        return UpdateReader(bytes).ReadAll();
    } catch (const GenICam::GenericException& error) {
        throw GenICam::RuntimeException(Concat("'", path, "' is not a valid update file. ", error.GetDescription()));
    }
}

} // namespace GenApi
