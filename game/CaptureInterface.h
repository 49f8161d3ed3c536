// An object that can give a picture of itself by name (the scene viewer's other modes look for it).
#pragma once

#include <memory>
#include <string>

namespace rt {
class BitmapData;
}

namespace wrenfold {

class CaptureInterface {
public:
    virtual ~CaptureInterface() = default;
    virtual std::shared_ptr<rt::BitmapData> getBitmapData(const std::string& name) = 0;
};

}  // namespace wrenfold
