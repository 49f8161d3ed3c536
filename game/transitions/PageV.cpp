/*
 * Constructs one strip, then lets `buildChain` come back here with the next index until strip 5
 * ends the chain.
 */
#include "transitions/PageV.h"

namespace wrenfold::transitions {

std::shared_ptr<PageV> PageV::create(std::shared_ptr<rt::BitmapData> front,
                                     std::shared_ptr<rt::BitmapData> back, int index) {
    std::shared_ptr<PageV> strip(new PageV(std::move(front), std::move(back), index));
    strip->buildChain();
    return strip;
}

}  // namespace wrenfold::transitions
