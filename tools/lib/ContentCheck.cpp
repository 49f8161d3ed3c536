// Counts, names, shared classes and sources: what the game relies on but never verifies itself.
#include "ContentCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace contenttools {

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The types that count as objects to be found. The minimum count, the overlap test and the
// comparison with the measures all go by this one rule, so a new type of findable object has to be
// added here.
bool findable(const std::string& type) { return type == "normal" || type == "always" || type == "feature"; }

}  // namespace

ContentCheck::ContentCheck(nlohmann::json inventory) : inventory_(std::move(inventory)) {}

// Works in three passes: the packs against the inventory, the scenes against their packs, then the
// levels against the scenes. Problems are collected and not thrown, so one run lists them all. The
// first pass fills `packOfScene`, which the second depends on.
std::vector<std::string> ContentCheck::run(const SceneXml& scenes,
                                           const std::map<std::string, PackManifest>& modules,
                                           const Sizes& sizes) const {
    std::vector<std::string> problems;
    auto problem = [&](std::string line) { problems.push_back(std::move(line)); };

    std::map<std::string, std::string> nameOwner;   // asset name -> module
    std::map<std::string, std::string> classOwner;  // class name -> first asset name
    std::set<std::pair<std::string, std::string>> sharedPairs;
    // Points into the caller's `modules`, which must stay unchanged while this runs.
    std::map<std::string, const PackManifest*> packOfScene;
    const int minFindable = inventory_.value("minFindable", 9);
    const int sceneWidth = inventory_.value("sceneWidth", 600),
              sceneHeight = inventory_.value("sceneHeight", 820);

    for (const nlohmann::json& pack : inventory_.value("packs", nlohmann::json::array())) {
        const std::string cls = pack.value("class", "");
        const std::string module = pack.value("module", "");
        const auto found = modules.find(module);
        if (found == modules.end()) {
            problem(cls + ": module \"" + module + "\" was not produced");
            continue;
        }
        const PackManifest& m = found->second;
        // A missing count becomes -1, which no real count can equal, so an inventory that leaves
        // it out is reported. "items" and "pieces" below work the same way.
        const long expected = pack.value("entries", -1L);
        if (static_cast<long>(m.entries.size()) != expected)
            problem(module + ": " + std::to_string(m.entries.size()) + " entries, the inventory says " +
                    std::to_string(expected));

        std::set<std::string> own;
        for (const PackEntry& e : m.entries) {
            // Repeats inside one pack are caught by `own`, and clashes between packs by
            // `nameOwner`, which keeps the first module seen. The module comparison below stops a
            // repeat within a pack from being reported twice.
            if (!own.insert(e.name).second) problem(module + ": name \"" + e.name + "\" repeats");
            const auto [at, fresh] = nameOwner.emplace(e.name, module);
            if (!fresh && at->second != module)
                problem(module + ": name \"" + e.name + "\" is also in " + at->second);
        }
        for (const nlohmann::json& pair : pack.value("shared", nlohmann::json::array()))
            if (pair.is_array() && pair.size() == 2) {
                // Pairs are recorded before the class loop below looks them up. The order within a
                // pair matters: the entry that comes first in the pack must be named first.
                sharedPairs.emplace(pair[0].get<std::string>(), pair[1].get<std::string>());
                std::string a, b;
                for (const PackEntry& e : m.entries) {
                    if (e.name == pair[0].get<std::string>()) a = e.className;
                    if (e.name == pair[1].get<std::string>()) b = e.className;
                }
                // An empty `a` means the first name is not in the pack or has no class. If only
                // the second is missing, `b` stays empty and the two differ, so that is reported
                // as well.
                if (a.empty() || a != b)
                    problem(module + ": \"" + pair[0].get<std::string>() + "\" and \"" +
                            pair[1].get<std::string>() + "\" must share one class");
            }
        for (const PackEntry& e : m.entries) {
            // The first entry to use a class stays its owner, also across packs. If A, B and C
            // share one class, the pairs needed are therefore [A, B] and [A, C]; [B, C] would not
            // cover C.
            const auto [at, fresh] = classOwner.emplace(e.className, e.name);
            if (!fresh && !sharedPairs.count({at->second, e.name}))
                problem(module + ": class \"" + e.className + "\" of \"" + e.name +
                        "\" is already used by \"" + at->second + "\"");
        }
        if (pack.contains("names")) {
            const auto& names = pack["names"];
            // Only positions that both lists have are compared; the number of entries has its own
            // check above.
            for (size_t i = 0; i < names.size() && i < m.entries.size(); ++i)
                if (m.entries[i].name != names[i].get<std::string>())
                    problem(module + ": entry " + std::to_string(i) + " is \"" + m.entries[i].name +
                            "\", the inventory says \"" + names[i].get<std::string>() + "\"");
        }
        if (pack.contains("scene")) {
            const std::string scene = pack["scene"].get<std::string>();
            packOfScene[scene] = &m;
            const std::string prefix = "images/scenes/" + scene + "/";
            long pieces = 0;
            for (size_t i = 0; i < m.entries.size(); ++i) {
                const std::string& n = m.entries[i].name;
                if (n.rfind(prefix, 0) != 0) problem(module + ": \"" + n + "\" lacks the prefix " + prefix);
                // The opening background also ends in "_back.png" but is not a piece, so it is
                // handled first and never reaches the count.
                if (i == 0) {
                    if (n != prefix + "Background_back.png")
                        problem(module + ": first entry must be " + prefix + "Background_back.png");
                } else if (endsWith(n, "_back.png")) {
                    ++pieces;
                }
            }
            // Whatever is neither the background nor a piece is an item's picture: 30 entries with
            // 12 pieces leave 30 - 12 - 1 = 17. An empty pack has no background to take off, which
            // keeps the result at 0 instead of -1.
            const long items = static_cast<long>(m.entries.size()) - pieces - (m.entries.empty() ? 0 : 1);
            if (items != pack.value("items", -1L))
                problem(module + ": " + std::to_string(items) + " pictures of items, the inventory says " +
                        std::to_string(pack.value("items", -1L)));
            if (pieces != pack.value("pieces", -1L))
                problem(module + ": " + std::to_string(pieces) + " background pieces, the inventory says " +
                        std::to_string(pack.value("pieces", -1L)));
        }
    }

    for (const SceneEntry& scene : scenes.scenes()) {
        const auto pack = packOfScene.find(scene.name);
        if (pack == packOfScene.end()) {
            problem("scene \"" + scene.name + "\" has no pack in the inventory");
            continue;
        }
        std::set<std::string> names;
        for (const PackEntry& e : pack->second->entries) names.insert(e.name);
        // The game stacks pictures in scene XML order and the pack registers them in the same order, so a
        // piece that drifts away from its item (or the background that is not first) shows up here.
        const auto& entries = pack->second->entries;
        for (size_t i = 0; i < scene.items.size() && i < entries.size(); ++i)
            if (scene.items[i].source != entries[i].name) {
                problem("scene \"" + scene.name + "\": item " + std::to_string(i) + " shows \"" +
                        scene.items[i].source + "\" where its pack has \"" + entries[i].name + "\"");
                // One picture missing or added shifts everything after it, so only the first
                // difference is reported, as the rest would mostly repeat it.
                break;
            }
        // The loop above ends with the shorter list, so surplus items or entries at the end are
        // noticed only here.
        if (scene.items.size() != entries.size())
            problem("scene \"" + scene.name + "\" has " + std::to_string(scene.items.size()) +
                    " items, its pack " + std::to_string(entries.size()) + " entries");
        if (!scene.items.empty()) {
            const SceneItem& first = scene.items.front();
            if (first.name != "Background_back" || first.type != "background" || first.x != 0 || first.y != 0)
                problem("scene \"" + scene.name +
                        "\" must open with \"Background_back\" of type background at 0, 0");
        }
        int findableCount = 0;
        for (const SceneItem& item : scene.items) {
            if (endsWith(item.source, "_back.png") && item.type != "background")
                problem("scene \"" + scene.name + "\", item \"" + item.name +
                        "\": a piece must have type background");
            // Looks through the whole pack whatever the position, so it tells a source that is
            // merely out of order from one that does not exist.
            if (!names.count(item.source))
                problem("scene \"" + scene.name + "\", item \"" + item.name + "\": source \"" + item.source +
                        "\" names no entry of its pack");
            if (findable(item.type)) ++findableCount;
            // A picture hanging out of the scene can be neither seen nor tapped whole.
            const auto size = sizes.find(item.source);
            // Touching the edge is allowed: in a scene 600 wide, a picture 100 wide may stand at x
            // = 500 but not at 501. A source without a known size skips the test.
            if (size != sizes.end() &&
                (item.x < 0 || item.y < 0 || item.x + size->second.first > sceneWidth ||
                 item.y + size->second.second > sceneHeight))
                problem("scene \"" + scene.name + "\", item \"" + item.name + "\" reaches outside the " +
                        std::to_string(sceneWidth) + "x" + std::to_string(sceneHeight) + " scene");
        }
        // Two findable boxes that overlap share taps: one there finds only the later object.
        for (size_t a = 0; a < scene.items.size(); ++a) {
            const SceneItem& first = scene.items[a];
            const auto sa = sizes.find(first.source);
            if (!findable(first.type) || sa == sizes.end()) continue;
            // Starting after `a` looks at each pair once and makes `second` the later item in the
            // scene XML, which is the one the message names as found by a tap.
            for (size_t b = a + 1; b < scene.items.size(); ++b) {
                const SceneItem& second = scene.items[b];
                const auto sb = sizes.find(second.source);
                if (!findable(second.type) || sb == sizes.end()) continue;
                // The boxes must overlap on both axes. The comparisons are strict, so a box 50
                // wide at x = 0 and another at x = 50 only touch and pass. Whole picture
                // rectangles are compared, transparent corners included.
                if (first.x < second.x + sb->second.first && second.x < first.x + sa->second.first &&
                    first.y < second.y + sb->second.second && second.y < first.y + sa->second.second)
                    problem("scene \"" + scene.name + "\": the boxes of \"" + first.name + "\" and \"" +
                            second.name + "\" overlap, where a tap finds only \"" + second.name + "\"");
            }
        }
        if (findableCount < minFindable)
            problem("scene \"" + scene.name + "\" has " + std::to_string(findableCount) +
                    " findable objects, fewer than " + std::to_string(minFindable));
    }
    for (size_t i = 0; i < scenes.levels().size(); ++i) {
        const LevelEntry& level = scenes.levels()[i];
        // Ids must count up from "0" in the order of the file, without gaps; the comparison is on
        // text, so "01" does not pass for 1.
        if (level.id != std::to_string(i))
            problem("level " + std::to_string(i) + " has id \"" + level.id + "\"");
        if (!scenes.scene(level.name))
            problem("level " + level.id + " names no scene \"" + level.name + "\"");
    }
    return problems;
}

// Goes through the levels and not the scenes, because the last check needs the medians in playing
// order. A scene that no level names is not looked at here.
std::vector<std::string> ContentCheck::checkMeasures(
    const SceneXml& scenes, const std::map<std::string, SceneMeasure>& measures) const {
    std::vector<std::string> problems;
    const nlohmann::json goals = inventory_.value("search", nlohmann::json::object());
    const double leastVisible = goals.value("leastVisible", 0.6);
    const double leastMedian = goals.value("leastMedianNear", 3.0);
    auto percent = [](double share) {
        // Rounds down so that a share just under the goal does not read as if it met it: 0.598
        // prints as 59%, not 60%.
        return std::to_string(static_cast<int>(std::floor(share * 100))) + "%";
    };
    std::vector<double> medians;
    for (const LevelEntry& level : scenes.levels()) {
        const SceneEntry* scene = scenes.scene(level.name);
        const auto found = measures.find(level.name);
        if (!scene) continue;  // named by run()
        if (found == measures.end()) {
            problems.push_back("scene \"" + level.name + "\" has no measure");
            // Such a level adds no median, so the thirds at the end are formed from the levels
            // that do have one.
            continue;
        }
        const SceneMeasure& m = found->second;
        // Multisets ignore order but keep repeats: two findable items of the same name need two
        // measured objects of that name. A difference usually means that the scene XML and the
        // measure do not belong to the same state of the scene.
        std::multiset<std::string> want, have;
        for (const SceneItem& item : scene->items)
            if (findable(item.type)) want.insert(item.name);
        for (const ObjectMeasure& o : m.objects) have.insert(o.name);
        if (want != have)
            problems.push_back("scene \"" + level.name +
                               "\": its measure does not name its findable objects");
        for (const ObjectMeasure& o : m.objects)
            if (o.visible < leastVisible)
                problems.push_back("scene \"" + level.name + "\", object \"" + o.name + "\": only " +
                                   percent(o.visible) + " of it shows, less than " + percent(leastVisible));
        const double median = m.medianNear();
        if (median < leastMedian) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "its objects have a median of %.1f clutter things within 60 px, fewer than %.1f",
                          median, leastMedian);
            problems.push_back("scene \"" + level.name + "\": " + text);
        }
        // A median below the goal is still added, so the comparison over the level order covers
        // every measured level.
        medians.push_back(median);
    }
    // Thirds of the level order, each searched harder than the one before.
    if (medians.size() >= 3) {
        // The middle part takes the remainder: 10 medians split into 0 to 2, 3 to 6 and 7 to 9.
        // With at least three medians no part is empty, so mean() never divides by zero.
        const size_t third = medians.size() / 3;
        auto mean = [&](size_t from, size_t to) {
            double sum = 0;
            for (size_t i = from; i < to; ++i) sum += medians[i];
            return sum / static_cast<double>(to - from);
        };
        const double early = mean(0, third), middle = mean(third, medians.size() - third),
                     late = mean(medians.size() - third, medians.size());
        // The rise must be strict, so two equal means are reported. Only the means of the thirds
        // count; single levels may be easier than the one before.
        if (!(early < middle && middle < late)) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "the clutter around objects does not rise over the level order (median %.1f, %.1f, "
                          "%.1f by thirds)",
                          early, middle, late);
            problems.push_back(text);
        }
    }
    return problems;
}

}  // namespace contenttools
