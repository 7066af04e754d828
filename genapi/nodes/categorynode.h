#pragma once

#include "genapi/engine/valuenode.h"

namespace GenApi {

class CategoryNode final : public ValueNode, public ICategory {
public:
    using ValueNode::ValueNode;

    void Load(NodeReader& reader) override;
    EInterfaceType GetPrincipalInterfaceType() const override { return EInterfaceType::Category; }
    void* QueryInterface(EInterfaceType type) override;
    const node_vector& GetChildren(ELinkType) const override { return children_; }

    const value_vector& GetFeatures() override { return features_; }
    GenICam::gcstring ToString(bool verify, bool ignoreCache) override;
    void FromString(const GenICam::gcstring& text, bool verify) override;

private:
    value_vector features_;
    node_vector children_;
};

} // namespace GenApi
