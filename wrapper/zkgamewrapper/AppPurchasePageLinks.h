// One row of "directLinks.xml": an app's id and its store link on the current platform.
#pragma once

#include <string>

namespace brindlecove::zkgamewrapper {

class AppPurchasePageLinks {
public:
    AppPurchasePageLinks(std::string packageName, std::string link)
        : packageName_(std::move(packageName)), link_(std::move(link)) {}
    const std::string& packageName() const { return packageName_; }
    const std::string& link() const { return link_; }

private:
    std::string packageName_;
    std::string link_;
};

}  // namespace brindlecove::zkgamewrapper
