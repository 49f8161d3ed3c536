// The runtime's error: a message and an error number, raised where the system raises.
#pragma once

#include <stdexcept>
#include <string>

namespace rt {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message, int errorID = 0, std::string name = "Error")
        : std::runtime_error(message), errorID_(errorID), name_(std::move(name)) {}

    int errorID() const { return errorID_; }
    const std::string& name() const { return name_; }
    std::string message() const { return what(); }
    /// Where it was raised, when the raiser recorded it.
    const std::string& stackTrace() const { return stack_; }
    void setStackTrace(std::string s) { stack_ = std::move(s); }

private:
    int errorID_;
    std::string name_;
    std::string stack_;
};

/// Error numbers that the runtime itself raises.
namespace errors {
constexpr int kPropertyNotFound = 1069;    // reading or calling a missing name
constexpr int kCannotCreateProperty = 1056;  // writing a missing field of a sealed class
constexpr int kNullReference = 1009;
constexpr int kTypeCoercion = 1034;
constexpr int kRangeError = 2006;
constexpr int kArgumentError = 2004;
constexpr int kIOError = 2032;
constexpr int kSecurityError = 2048;
}  // namespace errors

}  // namespace rt
