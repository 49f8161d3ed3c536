// The registry of class-level resets, and which loaded code each holder lives in.
#include "rt/core/ClassState.h"

#include <dlfcn.h>

#include <algorithm>
#include <vector>

namespace rt {
namespace {

struct Entry {
    int id;
    const void* codeBase;  // the loaded object whose storage holds the holder (null: unknown)
    std::function<void()> reset;
};

struct Registry {
    int nextId = 1;
    std::vector<Entry> entries;
};

// Never destroyed: holders in modules and in the program unregister during exit, in any order.
Registry& registry() {
    static auto* r = new Registry();
    return *r;
}

const void* codeBaseOf(const void* address) {
    Dl_info info{};
    if (!address || ::dladdr(address, &info) == 0) return nullptr;
    return info.dli_fbase;
}

// A reset may drop objects whose destructors touch other holders (or register new ones), so the
// work list is taken first and each entry looked up again before it runs.
void resetWhere(const std::function<bool(const Entry&)>& chosen) {
    std::vector<int> ids;
    for (const auto& e : registry().entries)
        if (chosen(e)) ids.push_back(e.id);
    for (int id : ids) {
        auto& entries = registry().entries;
        auto it = std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
        if (it == entries.end()) continue;
        auto reset = it->reset;  // the entry may go while it runs
        reset();
    }
}

}  // namespace

ClassReset::ClassReset(std::function<void()> reset) : id_(registry().nextId++) {
    registry().entries.push_back(Entry{id_, codeBaseOf(this), std::move(reset)});
}

ClassReset::~ClassReset() {
    std::erase_if(registry().entries, [this](const Entry& e) { return e.id == id_; });
}

void resetClassState() {
    resetWhere([](const Entry&) { return true; });
}

void resetClassStateOf(const void* address) {
    const void* base = codeBaseOf(address);
    if (!base) return;
    resetWhere([base](const Entry& e) { return e.codeBase == base; });
}

int classStateCountOf(const void* address) {
    const void* base = codeBaseOf(address);
    if (!base) return 0;
    return static_cast<int>(std::count_if(registry().entries.begin(), registry().entries.end(),
                                          [base](const Entry& e) { return e.codeBase == base; }));
}

}  // namespace rt
