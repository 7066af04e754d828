#include "genapi/nodes/numericnode.h"

#include "genapi/engine/nodereader.h"
#include "genapi/nodes/numbertext.h"

#include <algorithm>

namespace GenApi {
namespace {

constexpr KeywordEntry<EDisplayNotation> kNotations[] = {{"Automatic", EDisplayNotation::Automatic},
                                                         {"Fixed", EDisplayNotation::Fixed},
                                                         {"Scientific", EDisplayNotation::Scientific}};

} // namespace

template <class Base, class Interface, class T>
void NumericNode<Base, Interface, T>::Load(NodeReader& reader) {
    Base::Load(reader);
    unit_ = reader.Text("Unit");
    representation_ = reader.Representation();
    validValues_ = reader.LiteralList<T>("ValidValueSet");
}

template <class Base, class Interface, class T>
void* NumericNode<Base, Interface, T>::QueryInterface(EInterfaceType type) {
    return type == Interface::kInterfaceType ? static_cast<Interface*>(this) : Base::QueryInterface(type);
}

template <class Base, class Interface, class T>
void NumericNode<Base, Interface, T>::WriteNumber(Number value, bool verify) {
    const T converted = this->template Convert<T>(value);
    if (verify)
        Verify(converted);
    Write(converted, verify);
}

template <class Base, class Interface, class T>
T NumericNode<Base, Interface, T>::GetValue(bool verify, bool) {
    const auto guard = this->Lock();
    this->RequireReadable();
    const T value = Read();
    if (verify)
        Verify(value);
    return value;
}

template <class Base, class Interface, class T>
T NumericNode<Base, Interface, T>::GetMin() {
    const auto guard = this->Lock();
    return Min();
}

template <class Base, class Interface, class T>
T NumericNode<Base, Interface, T>::GetMax() {
    const auto guard = this->Lock();
    return Max();
}

template <class Base, class Interface, class T>
std::vector<T> NumericNode<Base, Interface, T>::GetListOfValidValues(bool bounded) {
    std::vector<T> values = validValues_;
    if (bounded && HasValidValues()) {
        const auto guard = this->Lock();
        std::erase_if(values, [min = Min(), max = Max()](T value) { return value < min || value > max; });
    }
    return values;
}

template <class Base, class Interface, class T>
void NumericNode<Base, Interface, T>::Verify(T value) {
    // Written so that a float that is not a number fails too.
    const T min = Min();
    if (!(value >= min))
        this->Refuse(NumberText(value), Concat("must be at least ", NumberText(min)));
    if (const T max = Max(); value > max)
        this->Refuse(NumberText(value), Concat("must be at most ", NumberText(max)));
    if (!HasValidValues())
        VerifyStep(value, min);
    else if (!std::ranges::binary_search(validValues_, value))
        this->Refuse(NumberText(value), "is not one of the valid values");
}

template <class Base>
GenICam::gcstring IntegerBase<Base>::ToString(bool verify, bool ignoreCache) {
    return FormatInteger(this->GetValue(verify, ignoreCache), this->GetRepresentation());
}

template <class Base>
void IntegerBase<Base>::FromString(const GenICam::gcstring& text, bool verify) {
    const auto value = ParseInteger(text, this->GetRepresentation());
    if (!value)
        this->Refuse(text, "is not an integer");
    this->SetValue(*value, verify);
}

template <class Base>
void FloatBase<Base>::Load(NodeReader& reader) {
    NumericNode<Base, IFloat, double>::Load(reader);
    notation_ = reader.Keyword("DisplayNotation", kNotations, notation_);
    precision_ = reader.Literal<std::int64_t>("DisplayPrecision").value_or(precision_);
    if (precision_ < 0 || precision_ > kMaxDisplayPrecision)
        reader.Fail("has a display precision out of range.");
}

template <class Base>
double FloatBase<Base>::GetInc() {
    const Node& node = *this;
    node.Fail<GenICam::LogicalErrorException>("has no increment.");
}

template <class Base>
EIncMode FloatBase<Base>::GetIncMode() {
    if (this->HasValidValues())
        return EIncMode::List;
    return HasInc() ? EIncMode::Fixed : EIncMode::None;
}

template <class Base>
GenICam::gcstring FloatBase<Base>::ToString(bool verify, bool ignoreCache) {
    return FormatFloat(this->GetValue(verify, ignoreCache), notation_, static_cast<int>(precision_));
}

template <class Base>
void FloatBase<Base>::FromString(const GenICam::gcstring& text, bool verify) {
    const auto value = ParseFloat(text);
    if (!value)
        this->Refuse(text, "is not a number");
    this->SetValue(*value, verify);
}

template class NumericNode<ValueNode, IInteger, std::int64_t>;
template class NumericNode<HoldingNode<std::int64_t>, IInteger, std::int64_t>;
template class NumericNode<RegisterNode, IInteger, std::int64_t>;
template class NumericNode<HoldingNode<double>, IFloat, double>;
template class NumericNode<RegisterNode, IFloat, double>;
template class IntegerBase<ValueNode>;
template class IntegerBase<HoldingNode<std::int64_t>>;
template class IntegerBase<RegisterNode>;
template class FloatBase<HoldingNode<double>>;
template class FloatBase<RegisterNode>;

} // namespace GenApi
