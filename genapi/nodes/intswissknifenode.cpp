#include "genapi/nodes/intswissknifenode.h"

#include "genapi/engine/nodereader.h"

namespace GenApi {

void IntSwissKnifeNode::Load(NodeReader& reader) {
    IntegerBase::Load(reader);
    std::vector<std::string_view> names;
    for (const XmlElement* link : reader.TakeAll("pVariable")) {
        names.push_back(link->RequiredAttribute("Name"));
        variables_.push_back({0, &reader.NumberSource(*link)});
    }
    for (const XmlElement* constant : reader.TakeAll("Constant")) {
        names.push_back(constant->RequiredAttribute("Name"));
        variables_.push_back({reader.Parse<std::int64_t>(*constant)});
    }
    try {
        formula_ = Formula(reader.TakeRequired("Formula").text, names);
    } catch (const Formula::Error& error) {
        reader.Fail(Concat("has a formula that ", error.problem, "."));
    }
}

std::int64_t IntSwissKnifeNode::Read() {
    try {
        return formula_.Evaluate(*this);
    } catch (const Formula::Error& error) {
        Fail<GenICam::RuntimeException>(Concat("has a formula that ", error.problem, "."));
    }
}

void IntSwissKnifeNode::Write(std::int64_t, bool) {
    Fail<GenICam::AccessException>("is computed and cannot be written.");
}

} // namespace GenApi
