// The strip of a page turning up about the horizontal centre line: the vertical twin of `Page`.
#pragma once

#include "transitions/Page.h"

namespace wrenfold::transitions {

class PageV : public Page {
public:
    static std::shared_ptr<PageV> create(std::shared_ptr<rt::BitmapData> front,
                                         std::shared_ptr<rt::BitmapData> back, int index = 0);
    std::string className() const override { return "PageV"; }

private:
    PageV(std::shared_ptr<rt::BitmapData> front, std::shared_ptr<rt::BitmapData> back, int index)
        : Page(std::move(front), std::move(back), index, true) {}
};

}  // namespace wrenfold::transitions
