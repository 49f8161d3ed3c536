// One install report to one destination, sent until the destination has accepted one.
#pragma once

#include <memory>
#include <string>

namespace rt {
class ErrorEvent;
class URLLoader;
}  // namespace rt

namespace kmr::extensions {

/// The destination's name is its key in the marker store ".kmrtrans". A reply is accepted when its
/// status is 2xx and, with an `expectedResponse`, its text is exactly that; only an accepted reply,
/// read to its end, sets the marker. A tag mismatch, a rejected reply or a failed request leave the
/// destination to the next launch.
///   auto report = std::make_shared<ReferralTransmitter>("kmr", "googleplay", base + "/api/logInstall", "true");
///   report->run();
class ReferralTransmitter : public std::enable_shared_from_this<ReferralTransmitter> {
public:
    static constexpr const char* MARKER_STORE = ".kmrtrans";

    ReferralTransmitter(std::string destination, std::string context, std::string endpoint,
                        std::string expectedResponse = {}, std::string tagFilter = {});
    /// One attempt; the request in flight keeps the transmitter until its reply or failure.
    void run();

    const std::string destination;
    const std::string context;
    /// Empty: the destination's address is not set and nothing is sent.
    const std::string endpoint;
    const std::string expectedResponse;
    const std::string tagFilter;

    /// Whether the marker store says this destination has accepted a report.
    static bool reported(const std::string& destination);
    /// Reports whose request has not ended yet.
    static size_t inFlightCount();

private:
    void replied();
    void failed(rt::ErrorEvent& event);
    void finish();
    std::shared_ptr<rt::URLLoader> loader_;
};

}  // namespace kmr::extensions
