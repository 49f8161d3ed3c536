// Request bodies: text, form variables or bytes.
#include "rt/net/URLRequest.h"

#include "rt/net/URLVariables.h"

namespace rt {

void URLRequest::setData(std::string text) {
    kind_ = Body::Text;
    bytes_ = std::move(text);
    variables_.reset();
}

void URLRequest::setData(std::shared_ptr<URLVariables> variables) {
    // A null pointer means no data, which keeps the rule that encodedData relies on:
    // Body::Variables implies a non-null variables_.
    kind_ = variables ? Body::Variables : Body::None;
    bytes_.clear();
    variables_ = std::move(variables);
}

void URLRequest::setBinaryData(std::string bytes) {
    kind_ = Body::Binary;
    bytes_ = std::move(bytes);
    variables_.reset();
}

void URLRequest::clearData() {
    kind_ = Body::None;
    bytes_.clear();
    variables_.reset();
}

std::string URLRequest::encodedData() const {
    switch (kind_) {
        case Body::None:
            return {};
        case Body::Variables:
            return variables_->toString();
        default:
            return bytes_;
    }
}

// An explicit contentType wins. Otherwise binary data is sent as octet-stream and everything else,
// plain text included, as a form.
std::string URLRequest::effectiveContentType() const {
    if (!contentType.empty()) return contentType;
    return kind_ == Body::Binary ? "application/octet-stream" : "application/x-www-form-urlencoded";
}

}  // namespace rt
