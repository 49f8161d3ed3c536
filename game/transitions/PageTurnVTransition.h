// "pageTurnV": the bottom half of the old screen turns up over the top, rows for columns.
#pragma once

#include "transitions/PageTurnHTransition.h"

namespace wrenfold::transitions {

class PageTurnVTransition : public PageTurnHTransition {
public:
    PageTurnVTransition() : PageTurnHTransition(true) { transitionName = "3d Page Turn (Vertical)"; }
};

}  // namespace wrenfold::transitions
