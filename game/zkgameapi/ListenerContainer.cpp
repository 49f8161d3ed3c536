/*
 * Undoes one recorded registration on a weakly held target, then blanks the record so that a
 * second dispose finds no target and does nothing.
 */
#include "zkgameapi/ListenerContainer.h"

#include "zkgameapi/ZKGameAPI.h"

namespace brindlecove::zkgameapi {

void ListenerContainer::dispose() {
    if (auto target = target_.lock(); target && target->hasEventListener(type_))
        target->removeSuperListener(type_, listener_, useCapture_);
    target_.reset();
    type_.clear();
    listener_ = rt::ListenerKey{};
}

}  // namespace brindlecove::zkgameapi
