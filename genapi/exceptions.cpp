#include "genapi/exceptions.h"

#include <utility>

namespace GenICam {

GenericException::GenericException(gcstring description, std::string_view source, unsigned line)
    : GenericException("GenericException", std::move(description), source, line) {}

GenericException::GenericException(std::string_view kind, gcstring description, std::string_view source, unsigned line)
    : description_(std::move(description)), message_(description_) {
    message_.append(" (").append(kind);
    if (!source.empty())
        message_.append(" in ").append(source).append(", line ").append(std::to_string(line));
    message_.append(")");
}

AccessException::AccessException(gcstring description, std::string_view source, unsigned line)
    : GenericException("AccessException", std::move(description), source, line) {}

LogicalErrorException::LogicalErrorException(gcstring description, std::string_view source, unsigned line)
    : GenericException("LogicalErrorException", std::move(description), source, line) {}

RuntimeException::RuntimeException(gcstring description, std::string_view source, unsigned line)
    : GenericException("RuntimeException", std::move(description), source, line) {}

InvalidValueException::InvalidValueException(gcstring description, std::string_view source, unsigned line)
    : GenericException("InvalidValueException", std::move(description), source, line) {}

} // namespace GenICam
