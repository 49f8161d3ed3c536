// Software rendering of the display list on Cairo image surfaces, redrawing only what changed.
#include "rt/display/Renderer.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "CairoPixels.h"
#include "DirectPaint.h"
#include "Displacement.h"
#include "Warp.h"
#include "rt/display/Bitmap.h"
#include "rt/display/BitmapFilter.h"
#include "rt/display/DisplayObjectContainer.h"
#include "display/RenderContext.h"
#include "rt/display/Stage.h"

namespace rt {

using detail::IRect;

namespace {

// Past this many separate regions one bounding region is cheaper to draw than the clip.
constexpr size_t kMaxRegions = 12;

bool alphaOnly(const ColorTransform& ct) {
    return ct.redMultiplier == 1 && ct.greenMultiplier == 1 && ct.blueMultiplier == 1 && ct.redOffset == 0 &&
           ct.greenOffset == 0 && ct.blueOffset == 0 && ct.alphaOffset == 0;
}

bool invisibleByAlpha(const ColorTransform& ct) { return ct.alphaMultiplier <= 0 && ct.alphaOffset <= 0; }

bool linearIdentity(const Matrix& m) { return m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1; }

// A flattened object (scale 0, as tweens start) draws nothing; handing Cairo its matrix would put
// the whole frame's context in an error state.
bool drawable(const Matrix& m) {
    double det = m.a * m.d - m.b * m.c;
    return std::isfinite(det) && det != 0 && std::isfinite(m.tx) && std::isfinite(m.ty);
}

Rectangle filterMargin(const DisplayObject& n) {
    Rectangle m;
    for (const auto& f : n.filters()) {
        Rectangle fm = f->margin();
        m.x += fm.x, m.y += fm.y, m.width += fm.width, m.height += fm.height;
    }
    return m;
}

Rectangle grow(const Rectangle& r, const Rectangle& m) {
    return {r.x - m.x, r.y - m.y, r.width + m.x + m.width, r.height + m.y + m.height};
}

const std::vector<DisplayObjectPtr>* childrenOf(const DisplayObject& n) {
    auto* c = n.asContainer();
    return c ? &c->children() : nullptr;
}

// The mask's transform into the masked object's local space.
Matrix maskFromObject(const DisplayObject& n) {
    return n.mask()->concatenatedMatrix().then(n.concatenatedMatrix().inverted());
}

// The mask's transform into the device space that `g` maps the masked object's local space to.
Matrix maskDeviceMatrix(const DisplayObject& n, const Matrix& g) { return maskFromObject(n).then(g); }

struct Target final : detail::CairoSource {
    Target(cairo_surface_t* s, int x, int y, std::vector<IRect> c, bool layer)
        : surface(s), ox(x), oy(y), clips(std::move(c)), inLayer(layer) {}
    ~Target() { finish(); }
    cairo_surface_t* surface;
    int ox, oy;                // device position of the surface's top-left pixel
    std::vector<IRect> clips;  // in surface pixels, not overlapping
    bool inLayer;              // erase and alpha modes act only inside a layer of their own
    std::optional<detail::DirectTarget> pixels{};  // the surface as pixman sees it, made when first asked
    detail::ContextPtr context;  // Cairo's, clipped to `clips`, made when something draws through Cairo
    // A frame that only composites pictures never sets Cairo up.
    cairo_t* cairo() override {
        if (!context) {
            context.reset(cairo_create(surface));
            for (const auto& r : clips) cairo_rectangle(context.get(), r.x, r.y, r.w, r.h);
            cairo_clip(context.get());
        }
        return context.get();
    }
    // Drawing is done: what Cairo drew is on the pixels.
    void finish() {
        context.reset();
        pixels.reset();
        cairo_surface_flush(surface);
    }
    IRect extent() const {
        return {ox, oy, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)};
    }
    detail::DirectTarget& direct() {
        if (!pixels) pixels.emplace(surface, clips);
        return *pixels;
    }
    IRect whole() const { return {0, 0, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)}; }
};

// A picture (premultiplied) at (x, y) of the target, with a blend mode and an extra alpha; the plain
// mode is composited straight onto the pixels.
void compositeOnto(Target& t, const BitmapData& src, int x, int y, BlendMode mode, double alpha) {
    if (mode == BlendMode::Normal) {
        if (alpha > 0) t.direct().over(src, x, y, alpha, t.whole());
        return;
    }
    detail::blendOnto(t.cairo(), t.surface, t.clips, src, x, y, mode, alpha);
}

bool touchesClips(const IRect& deviceRect, const Target& t) {
    IRect r{deviceRect.x - t.ox, deviceRect.y - t.oy, deviceRect.w, deviceRect.h};
    for (const auto& c : t.clips)
        if (!r.intersect(c).empty()) return true;
    return false;
}

void mergeRegions(std::vector<IRect>& rs) {
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < rs.size() && !merged; ++i)
            for (size_t j = i + 1; j < rs.size() && !merged; ++j) {
                const IRect &a = rs[i], &b = rs[j];
                bool touch = a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
                if (!touch) continue;
                rs[i] = a.unite(b);
                rs.erase(rs.begin() + static_cast<ptrdiff_t>(j));
                merged = true;
            }
    }
    if (rs.size() > kMaxRegions) {
        IRect all = rs[0];
        for (const auto& r : rs) all = all.unite(r);
        rs = {all};
    }
}

// Draws an object's own content (children aside) into a picture through `local`.
void renderContentInto(const DisplayObject& n, BitmapData& pic, const Matrix& local, const ColorTransform& ct,
                       bool smoothPictures) {
    auto surface = detail::surfaceOf(pic);
    detail::ContextPtr cr(cairo_create(surface.get()));
    cairo_matrix_t cm = detail::toCairo(local);
    cairo_set_matrix(cr.get(), &cm);
    RenderContext ctx(cr.get());
    ctx.matrix = local;
    ctx.colorTransform = ct;
    ctx.smoothPictures = smoothPictures;
    n.renderContent(ctx);
    cr.reset();
    cairo_surface_flush(surface.get());
}

void prepare(DisplayObject& n);

// An object's own part of preparing: what it shows, and its mask. Returns whether it has a mask.
bool prepareOwn(DisplayObject& n) {
    n.prepareRender();
    auto m = n.mask();
    if (!m) return false;
    prepare(*m);
    // Revisions grow across all objects, so a mask changed after its object is newer; a mask
    // kept off the display list tells no ancestor of its changes.
    if (m->revision() > n.revision()) n.invalidate();
    return true;
}

void prepare(DisplayObject& n) {
    prepareOwn(n);
    if (auto* kids = childrenOf(n))
        for (const auto& c : *kids) prepare(*c);
}

}  // namespace

struct Renderer::Impl {
    struct Record {
        uint64_t revision = 0;
        Matrix matrix;
        ColorTransform ct;
        Matrix maskMatrix;
        uint64_t maskRevision = 0;
        IRect bounds;
    };
    struct Cache {
        uint64_t revision = 0;
        Matrix linear;  // the transform relative to the whole-pixel origin
        uint64_t maskRevision = 0;
        Matrix maskMatrix;
        bool clipped = false;
        int ix = 0, iy = 0;
        std::shared_ptr<BitmapData> picture;
        int bx = 0, by = 0;  // picture position relative to the whole-pixel origin
        uint64_t used = 0;
        bool changing = false;  // built again over an earlier picture: it changes from frame to frame
        uint64_t ownRevision = 0;
        std::shared_ptr<BitmapData> maskPicture;  // the mask as drawn over the picture's box
        bool maskWhole = false;  // it is opaque all over the box: it cuts nothing
        bool straight = false;   // its last filter was laid straight onto the target: no picture kept
    };

    bool useCache = true;
    bool smoothPictures = false;  // a picture's draw with smoothing
    IRect device;  // the frame being drawn, in device pixels
    uint64_t frame = 0;
    std::unordered_map<uint64_t, Cache> caches;
    // Opaque pictures drawn straight onto the frame, by their place in drawing order: what lies
    // under one is neither cleared nor painted.
    struct Cover {
        IRect rect;
        uint32_t order;
    };
    static constexpr uint32_t kUnordered = UINT32_MAX;
    std::vector<Cover> covers;
    uint32_t order = 0;

    // What the renderer knows of each object it collected last frame, in a tree of its own that
    // follows the display list: the object's record, and what collecting its whole subtree gave
    // (drawing places, covers, kept pictures, where it lies). While the subtree's revision and what
    // it is drawn through hold, none of that can have changed, so the walks pass over it.
    static constexpr uint32_t kNoNode = UINT32_MAX;
    struct Node {
        // What passing over a held subtree reads comes first, so that it shares few cache lines.
        uint64_t id = 0;
        uint64_t seen = 0;  // the frame it was last collected (walked or passed over)
        uint64_t revision = 0;  // the subtree's revision when last walked (0: not yet)
        uint64_t epoch = 0;
        uint64_t mendingAt = 0;
        uint32_t places = 0;     // drawing places the subtree takes
        bool inGroup = false;
        // A masked object below: its mask can move with no change to this subtree's revision.
        bool masked = false;
        bool prepMasks = true;   // the last preparing walk found a mask below (or has not looked)
        // A mended group: its children are collected, and its picture's box is `rec.bounds`.
        bool mended = false;
        bool plain = false;  // drawn as content and children (no picture of its own, not turned in 3D)
        bool kidsCollected = false;  // `kids` are its children as drawn (not a group's picture)
        const DisplayObject* object = nullptr;  // the object, alive while its parent's subtree holds
        uint32_t parent = kNoNode;  // the node of the container it was collected in
        IRect extent;            // the union of its records' bounds, device pixels
        uint64_t through = 0;  // the parent's `childSerial` it was collected with
        std::vector<Cover> covers;     // their order counted from the subtree's first place
        std::vector<uint64_t> groups;  // objects with pictures of their own, kept while it holds
        std::vector<uint64_t> resampling;  // the mended groups it makes resampled
        std::vector<uint32_t> kids;    // the children collected, in drawing order
        // Below a mended group: the opaque pictures of its subtree as drawn into the group's picture
        // (device pixels). A mended group's own: those of all its children, which nothing is
        // drawn over that cuts them (`opaqueParts`: where its picture is opaque on the frame).
        std::vector<IRect> inner;
        std::vector<uint32_t> innerKid;  // a mended group's: the place among its children each came from
        std::vector<IRect> opaqueParts;
        bool erases = false;  // below a mended group, something erases what lies under it
        bool innerOwn = false;  // `inner` begins with its own content's
        Matrix maskFrom;  // a masked group's mask's transform into its space, as of `maskFromFrame`
        uint64_t maskFromFrame = 0;
        Record rec{};
        // The transform and colour its children were last collected through, and a serial for them
        // (new whenever they change), which each child compares instead of the values themselves.
        Matrix childG;
        ColorTransform childCt;
        uint64_t childSerial = 0;
        uint64_t walked = 0;  // the frame it was last walked rather than passed over
        // A container's children that neither changed lately nor give anything but places and an
        // extent, taken together in runs of `kids`: a run of them is passed over as one, in both
        // walks, while what they were collected through holds (`runsThrough` and the rest).
        struct Run {
            uint32_t from, to;
            IRect extent;
            uint32_t places;
        };
        std::vector<Run> runs;
        uint64_t runsThrough = 0, runsEpoch = 0, runsMending = 0;
        bool runsInGroup = false;
        bool inRun = false;  // it lies in a run of its container's
        // A container's: the nodes of the children found last as changed, tried before `nodeOf`.
        static constexpr int kRecent = 4;
        uint32_t recent[kRecent] = {kNoNode, kNoNode, kNoNode, kNoNode};
        uint32_t recentNext = 0;
    };
    uint64_t throughSerial = 0;
    // Side by side, so that a walk over siblings reads memory in order. A node is named by its
    // place, and no reference to one is held while nodes are added.
    std::vector<Node> nodes;
    std::vector<uint32_t> freeNodes;
    uint32_t rootNode = kNoNode;
    uint64_t epoch = 1;  // changes with the frame's size, which the kept extents and covers depend on
    IRect lastDevice;
    std::vector<uint64_t> groupLog;  // group objects collected this frame, in order
    std::vector<uint64_t> resampleLog;  // a mended group each time a descendant makes it resampled
    uint64_t maskedCount = 0;
    std::vector<IRect> inner;  // the opaque pictures collected in the mended group being collected
    std::vector<uint32_t> innerKid;  // for each, the place among its container's children it came from
    uint64_t erasing = 0;      // objects collected in it that erase what lies under them
    // The node of each object collected, so that a container's changed children are found among
    // its children's nodes without reading the others.
    std::unordered_map<uint64_t, uint32_t> nodeOf;

    uint32_t newNode(uint64_t id, uint32_t parent) {
        uint32_t i;
        if (!freeNodes.empty()) {
            i = freeNodes.back();
            freeNodes.pop_back();
        } else {
            i = static_cast<uint32_t>(nodes.size());
            nodes.emplace_back();
        }
        nodes[i].id = id;
        nodes[i].parent = parent;
        nodeOf[id] = i;
        return i;
    }

    // The node a child of the container collected as `parent` had there, if any. The children that
    // change are mostly the same from frame to frame: the container remembers their nodes.
    uint32_t kidNode(const DisplayObject& c, uint32_t parent) {
        Node& p = nodes[parent];
        for (uint32_t k : p.recent)
            if (k != kNoNode && nodes[k].id == c.id() && nodes[k].parent == parent) return k;
        auto it = nodeOf.find(c.id());
        if (it == nodeOf.end() || nodes[it->second].parent != parent) return kNoNode;
        p.recent[p.recentNext++ % Node::kRecent] = it->second;
        return it->second;
    }

    // An object that left the frame: what it drew and everything below it is drawn again.
    void pruneNode(uint32_t i) {
        Node& nd = nodes[i];
        markDirty(nd.rec.bounds);
        for (uint32_t k : nd.kids) pruneNode(k);
        if (auto it = nodeOf.find(nd.id); it != nodeOf.end() && it->second == i) nodeOf.erase(it);
        nd = Node{};
        freeNodes.push_back(i);
    }

    // The node of child `id` among a parent's `old` children: the next one in order, else any not
    // yet taken this frame.
    uint32_t findKid(const std::vector<uint32_t>& old, size_t& next, uint64_t id) const {
        if (next < old.size() && nodes[old[next]].id == id) return old[next++];
        for (uint32_t k : old)
            if (nodes[k].id == id && nodes[k].seen != frame) return k;
        return kNoNode;
    }

    // The children of a container that changed since a revision, when it can tell.
    struct Changed {
        static constexpr int kMost = 8;
        const DisplayObject* child[kMost];
        int count = 0;
    };
    static bool changedKids(const DisplayObjectContainer& c, uint64_t since, Changed& out) {
        out.count = 0;
        bool fits = true;
        bool known = c.changedSince(since, [&](const DisplayObject& kid) {
            if (out.count < Changed::kMost)
                out.child[out.count++] = &kid;
            else
                fits = false;
        });
        return known && fits;
    }

    // Lets each object see what changed outside the display list before the frame: the pictures
    // it shows, its mask. A subtree whose revision holds since it was last collected, with no mask
    // below, has nothing to see while no picture changed anywhere (`picturesHeld`). Returns
    // whether a mask lies below.
    bool prepareTree(DisplayObject& n, Node* self, bool picturesHeld) {
        if (self && picturesHeld && !self->prepMasks && self->revision == n.revision()) return false;
        bool masks = prepareOwn(n);
        auto* container = n.asContainer();
        if (self && picturesHeld && container && self->kidsCollected) {
            // Only children that changed, or hold a mask below, have anything to see.
            uint32_t at = static_cast<uint32_t>(self - nodes.data());
            Changed changed;
            if (changedKids(*container, self->revision, changed)) {
                // The children in runs found no mask below when last prepared; one of them changed
                // may have one now.
                bool skipRuns = true;
                for (int i = 0; i < changed.count; ++i) {
                    const DisplayObject& c = *changed.child[i];
                    uint32_t k = kidNode(c, at);
                    if (k != kNoNode && nodes[k].inRun) skipRuns = false;
                    if (k != kNoNode && nodes[k].prepMasks) continue;  // prepared below
                    masks |= prepareTree(const_cast<DisplayObject&>(c), k == kNoNode ? nullptr : &nodes[k], true);
                }
                self = &nodes[at];
                const std::vector<Node::Run>* runs = skipRuns ? &self->runs : nullptr;
                size_t r = 0;
                for (size_t i = 0; i < self->kids.size(); ++i) {
                    if (runs && r < runs->size() && (*runs)[r].from == i) {
                        i = (*runs)[r++].to - 1;
                        continue;
                    }
                    uint32_t k = self->kids[i];
                    if (nodes[k].prepMasks)
                        masks |= prepareTree(const_cast<DisplayObject&>(*nodes[k].object), &nodes[k], true);
                }
                self->prepMasks = masks;
                return masks;
            }
        }
        if (auto* kids = childrenOf(n)) {
            size_t next = 0;
            for (const auto& c : *kids) {
                Node* kid = nullptr;
                if (self && next < self->kids.size() && nodes[self->kids[next]].id == c->id())
                    kid = &nodes[self->kids[next++]];
                masks |= prepareTree(*c, kid, picturesHeld);
            }
        }
        if (self) self->prepMasks = masks;
        return masks;
    }
    uint64_t pictureSerial = 0;  // `BitmapData::latestChange` as the last frame began

    const BitmapData* lastTarget = nullptr;
    uint64_t lastTargetRevision = 0;
    uint64_t lastStageRevision = 0;
    std::vector<IRect> dirty;
    // Mended groups that hold, this frame, a descendant drawn through a scale, a turn or 3D: Cairo
    // fixes such a transform's rounding from the extent it draws, so a part redrawn would not
    // match the whole; those are drawn whole again when they change.
    std::unordered_set<uint64_t> resampled;
    uint64_t mending = 0;  // the mended group being collected
    int spaceX = 0, spaceY = 0;  // where the drawing walk's space lies on the frame

    bool needsGroup(const DisplayObject& n, const Matrix& g, bool inCache) const {
        if (!n.filters().empty() || n.mask() || n.cacheAsBitmap()) return true;
        if (n.blendMode() != BlendMode::Normal) return true;
        // A scaled or rotated subtree is drawn once at its transform and then composited straight.
        return useCache && !inCache && !linearIdentity(g);
    }

    // A group whose picture is kept and mended where its descendants changed: without filters
    // (which spread a change), not turned in 3D, drawn onto the frame itself.
    bool mendable(const DisplayObject& n) const {
        if (!useCache || !n.filters().empty() || n.is3D()) return false;
        auto* kids = childrenOf(n);
        return kids && !kids->empty();
    }

    static ColorTransform combined(const DisplayObject& n, const ColorTransform& parent) {
        ColorTransform own = n.colorTransform();
        own.alphaMultiplier *= n.alpha();
        return own.then(parent);
    }

    // Subtree bounds of containers kept from frame to frame: the walks ask for them at every level,
    // and a subtree that did not change (its revision holds) has the bounds it had through the same
    // transform. Two transforms each, as a group is asked through the frame's and its own origin.
    struct Bounds {
        uint64_t revision = 0;
        Matrix through[2];
        Rectangle bounds[2];
        uint8_t filled = 0, next = 0;
        uint64_t used = 0;
    };
    std::unordered_map<uint64_t, Bounds> bounds;

    // What `DisplayObject::boundsThrough` gives, its children's taken from what is kept.
    Rectangle subtreeBounds(const DisplayObject& n, const Matrix& toTarget) {
        auto* kids = childrenOf(n);
        Bounds* kept = nullptr;
        if (kids && !kids->empty()) {
            kept = &bounds[n.id()];
            kept->used = frame;
            if (kept->revision != n.revision()) {
                kept->revision = n.revision();
                kept->filled = kept->next = 0;
            }
            for (int i = 0; i < kept->filled; ++i)
                if (kept->through[i] == toTarget) return kept->bounds[i];
        }
        Rectangle out = n.boundsThrough(
            toTarget, [this](const DisplayObject& child, const Matrix& m) { return subtreeBounds(child, m); });
        if (kept) {
            kept->through[kept->next] = toTarget;
            kept->bounds[kept->next] = out;
            kept->next ^= 1;
            kept->filled = std::max<uint8_t>(kept->filled, kept->next == 0 ? 2 : 1);
        }
        return out;
    }

    // Device rectangle a group's picture covers, before clipping.
    Rectangle groupBounds(const DisplayObject& n, const Matrix& g) {
        return grow(subtreeBounds(n, g), filterMargin(n));
    }

    // The box of a group's picture in its whole-pixel space (`g0`, at `ix`, `iy` on the frame),
    // before clipping: a mended group's is where collecting found its content and children.
    IRect groupBox(const DisplayObject& n, const Matrix& g0, int ix, int iy, const Node* self) {
        if (self && self->mended && spaceX == 0 && spaceY == 0)
            return {self->rec.bounds.x - ix, self->rec.bounds.y - iy, self->rec.bounds.w, self->rec.bounds.h};
        return detail::roundOut(groupBounds(n, g0));
    }

    void markDirty(const IRect& r) {
        IRect c = r.intersect(device);
        if (!c.empty()) dirty.push_back(c);
    }

    // Collects the children of `n` (whose node is `self`) and returns where they lie.
    IRect collectChildren(const DisplayObject& n, uint32_t self, const Matrix& g, const ColorTransform& ct,
                          bool inGroup) {
        Node& me = nodes[self];
        if (me.childSerial == 0 || !(me.childG == g) || !(me.childCt == ct)) {
            me.childG = g;
            me.childCt = ct;
            me.childSerial = ++throughSerial;
        }
        uint64_t through = me.childSerial;
        // The children collected last frame are this frame's but for those that changed since.
        bool kidsHeld = me.kidsCollected && me.revision != 0;
        uint64_t since = me.revision;
        std::vector<uint32_t> old;
        old.swap(me.kids);
        // The list is built in the buffer of one given up earlier, so that walking a container
        // allocates nothing once the walks have run.
        std::vector<uint32_t> now;
        if (!spareKids.empty()) {
            now.swap(spareKids.back());
            spareKids.pop_back();
        }
        now.reserve(old.size());
        IRect extent;
        size_t next = 0;
        auto* container = n.asContainer();
        uint64_t mending0 = mending;
        std::vector<Node::Run> oldRuns, runs;
        oldRuns.swap(me.runs);
        if (!spareRuns.empty()) {
            runs.swap(spareRuns.back());
            spareRuns.pop_back();
        }
        // The runs for the next frame, built as the children are placed in `now`.
        bool open = false;
        auto place = [&](uint32_t k) {
            const Node& nd = nodes[k];
            bool joins = nd.walked != frame && !nd.masked && !nd.prepMasks && nd.covers.empty() &&
                         nd.groups.empty() && nd.resampling.empty() && nd.inner.empty() && !nd.erases;
            nodes[k].inRun = joins;
            if (!joins) {
                open = false;
                return;
            }
            auto at = static_cast<uint32_t>(now.size());
            if (open) {
                runs.back().to = at;
                runs.back().extent = runs.back().extent.unite(nd.extent);
                runs.back().places += nd.places;
            } else {
                runs.push_back({at - 1, at, nd.extent, nd.places});
                open = true;
            }
        };
        Changed changed;
        uint32_t changedAt[Changed::kMost];
        if (container && kidsHeld && changedKids(*container, since, changed) &&
            changedAreKids(changed, self, ct, changedAt)) {
            // The list of children holds: the children that did not change are passed over without
            // reading them, the others collected again in their places. The runs of last frame
            // hold while what they were collected through does and none of them changed.
            bool useRuns = !oldRuns.empty() && me.runsThrough == through && me.runsEpoch == epoch &&
                           me.runsInGroup == inGroup && (!inGroup || me.runsMending == mending);
            for (int i = 0; i < changed.count && useRuns; ++i)
                useRuns = changedAt[i] == kNoNode || !nodes[changedAt[i]].inRun;
            size_t r = 0;
            for (size_t at = 0; at < old.size(); ++at) {
                if (useRuns && r < oldRuns.size() && oldRuns[r].from == at) {
                    const Node::Run& run = oldRuns[r++];
                    auto from = static_cast<uint32_t>(now.size());
                    now.insert(now.end(), old.begin() + run.from, old.begin() + run.to);
                    if (open) {
                        runs.back().to = static_cast<uint32_t>(now.size());
                        runs.back().extent = runs.back().extent.unite(run.extent);
                        runs.back().places += run.places;
                    } else {
                        runs.push_back({from, static_cast<uint32_t>(now.size()), run.extent, run.places});
                        open = true;
                    }
                    extent = extent.unite(run.extent);
                    order += run.places;
                    if (inGroup) markInner(inner.size(), now.size());
                    at = run.to - 1;
                    continue;
                }
                uint32_t k = old[at];
                Node& nd = nodes[k];
                bool again = nd.masked || !holds(nd, inGroup, through);
                for (int i = 0; i < changed.count && !again; ++i) again = changed.child[i] == nd.object;
                size_t inner0 = inner.size();
                if (!again)
                    extent = extent.unite(passOver(nd, k, now));
                else
                    extent = extent.unite(collect(*nd.object, self, k, g, ct, through, inGroup, now));
                if (inGroup) markInner(inner0, now.size());
                if (nodes[k].seen != frame)
                    pruneNode(k);
                else
                    place(k);
            }
        } else {
            if (auto* kids = childrenOf(n))
                for (const auto& c : *kids)
                    if (c->visible() && !c->isMask()) {
                        size_t inner0 = inner.size(), taken = now.size();
                        extent = extent.unite(
                            collect(*c, self, findKid(old, next, c->id()), g, ct, through, inGroup, now));
                        if (inGroup) markInner(inner0, now.size());
                        if (now.size() > taken) place(now.back());
                    }
            for (uint32_t k : old)
                if (nodes[k].seen != frame) pruneNode(k);
        }
        Node& after = nodes[self];
        after.kids = std::move(now);
        after.runs.swap(runs);
        after.runsThrough = through;
        after.runsEpoch = epoch;
        after.runsInGroup = inGroup;
        after.runsMending = inGroup ? mending0 : 0;
        old.clear();
        spareKids.push_back(std::move(old));
        oldRuns.clear();
        spareRuns.push_back(std::move(oldRuns));
        if (runs.capacity() > 0) {
            runs.clear();
            spareRuns.push_back(std::move(runs));
        }
        return extent;
    }
    std::vector<std::vector<uint32_t>> spareKids;
    std::vector<std::vector<Node::Run>> spareRuns;
    std::vector<IRect> partsScratch;
    // Pictures painted straight this frame and last: one painted straight is sampled otherwise than
    // through its picture (pixman's steps start where the clip does), so once it holds still it is
    // drawn again where it lies, through its picture, as a fresh drawing draws it.
    struct Straight {
        uint64_t id, revision;
        IRect bounds;
    };
    std::vector<Straight> straightLast, straightNow;
    void redrawHeldStraight() {
        for (const Straight& s : straightLast)
            if (auto it = nodeOf.find(s.id); it != nodeOf.end()) {
                const Node& nd = nodes[it->second];
                if (nd.seen == frame && nd.revision == s.revision) markDirty(s.bounds);
            }
    }

    // The opaque pictures from `from` on came from the child now at `taken` - 1.
    void markInner(size_t from, size_t taken) {
        innerKid.resize(inner.size());
        std::fill(innerKid.begin() + static_cast<ptrdiff_t>(from), innerKid.end(), static_cast<uint32_t>(taken - 1));
    }

    // Whether each changed child either has its node among the container's (at `self`) or would
    // not be collected at all (hidden, a mask, faded out), so that the others' order holds.
    bool changedAreKids(const Changed& changed, uint32_t self, const ColorTransform& ct, uint32_t* at) {
        for (int i = 0; i < changed.count; ++i) {
            const DisplayObject& c = *changed.child[i];
            at[i] = kidNode(c, self);
            if (at[i] != kNoNode) continue;
            if (c.visible() && !c.isMask() && !invisibleByAlpha(combined(c, ct))) return false;
        }
        return true;
    }

    // `inGroup`: below a mended group, where objects are drawn into its picture (no place in the
    // frame's drawing order, no cover of the frame). `through`: the serial of `parentG` and
    // `parentCt`. `parent`: the container's node; `at`: the object's node there last frame, if any;
    // `now` gets this object's node. Returns where its subtree lies.
    IRect collect(const DisplayObject& n, uint32_t parent, uint32_t at, const Matrix& parentG,
                  const ColorTransform& parentCt, uint64_t through, bool inGroup, std::vector<uint32_t>& now) {
        if (!n.visible() || n.isMask()) return {};
        if (at != kNoNode) {
            Node& nd = nodes[at];
            if (nd.revision == n.revision() && holds(nd, inGroup, through)) {
                nd.object = &n;
                return passOver(nd, at, now);
            }
        }
        // A plain container whose own part did not change, collected last through the same transform
        // and colour (only something below it changed): its own record is what it was.
        const Record* held = nullptr;
        if (at != kNoNode) {
            const Node& nd = nodes[at];
            if (nd.plain && nd.rec.revision == n.ownRevision() && nd.through == through && nd.inGroup == inGroup &&
                nd.epoch == epoch && n.asContainer())
                held = &nd.rec;
        }
        Matrix g = held ? held->matrix : n.matrix().then(parentG);
        ColorTransform ct = held ? held->ct : combined(n, parentCt);
        if (invisibleByAlpha(ct)) return {};
        uint32_t order0 = order;
        size_t covers0 = covers.size(), groups0 = groupLog.size();
        size_t resample0 = resampleLog.size();
        uint64_t masked0 = maskedCount;
        size_t inner0 = inner.size();
        uint64_t erasing0 = erasing;
        bool innerOwn = false;
        uint32_t k = inGroup ? kUnordered : order++;
        bool group = needsGroup(n, g, inGroup) || n.is3D();
        bool mended = group && !inGroup && mendable(n);
        if (mended) mending = n.id();
        if (inGroup && (n.is3D() || !linearIdentity(g))) {
            resampled.insert(mending);
            resampleLog.push_back(mending);
        }
        // A turned or scaled group's own drawing is resampled too, also when no child of it shows.
        if (mended && !linearIdentity(g)) {
            resampled.insert(n.id());
            resampleLog.push_back(n.id());
        }
        if (n.mask()) ++maskedCount;
        if (inGroup && (n.blendMode() == BlendMode::Erase || n.blendMode() == BlendMode::Alpha)) ++erasing;
        Record rec{};
        Matrix maskFrom;  // a masked group's mask's transform into its space, worked out once a frame
        rec.matrix = g;
        rec.ct = ct;
        if (group) {
            // A mended group's descendants keep records of their own, which say where it changed.
            rec.revision = mended ? n.ownRevision() : n.revision();
            if (n.mask()) {
                rec.maskRevision = n.mask()->revision();
                maskFrom = maskFromObject(n);
                rec.maskMatrix = maskFrom.then(g);
            }
            // A 3D subtree lies where its pictures are projected (inside a group, drawn in the group's
            // own space, it can lie anywhere on the frame). A mended group's box is where its content
            // and collected children lie (below), without asking its subtree.
            if (!mended)
                rec.bounds = !n.is3D() ? detail::roundOut(groupBounds(n, g))
                             : inGroup ? device
                                       : projectedBounds(n, Matrix3D::from2D(parentG) * n.matrix3D(), projectionFor(n));
            groupLog.push_back(n.id());
            if (auto it = caches.find(n.id()); it != caches.end()) it->second.used = frame;
        } else {
            rec.revision = n.ownRevision();
            rec.bounds = held ? held->bounds : detail::roundOut(g.applyBounds(n.drawnBounds()));
            if (ct.isIdentity() && linearIdentity(g) && g.tx == std::floor(g.tx) && g.ty == std::floor(g.ty) &&
                n.contentOpaque())
                if (IRect r = rec.bounds.intersect(device); !r.empty()) {
                    if (inGroup) {
                        inner.push_back(r);
                        innerOwn = true;
                    }
                    else
                        covers.push_back({r, k});
                }
        }
        bool fresh = at == kNoNode;
        if (fresh) at = newNode(n.id(), parent);
        now.push_back(at);
        IRect below;
        if (!group || mended) {
            below = collectChildren(n, at, g, ct, inGroup || mended);
        } else {
            for (uint32_t kid : nodes[at].kids) pruneNode(kid);
            nodes[at].kids.clear();
            nodes[at].runs.clear();
        }
        // Filled in the buffers kept from the last frame, so that a mended group allocates nothing.
        std::vector<IRect>& opaqueParts = partsScratch;
        opaqueParts.clear();
        if (mended) {
            Rectangle own = n.drawnBounds();
            rec.bounds = own.width > 0 || own.height > 0 ? detail::roundOut(g.applyBounds(own)).unite(below) : below;
            // Its children's opaque pictures are its own, unless something in it erases; they stay
            // with it rather than going up. Where its picture shows them whole, it covers the frame.
            Node& mine = nodes[at];
            mine.inner.clear();
            mine.innerKid.clear();
            if (ct.isIdentity() && erasing == erasing0) {
                mine.inner.assign(inner.begin() + static_cast<ptrdiff_t>(inner0), inner.end());
                innerKid.resize(inner.size());
                mine.innerKid.assign(innerKid.begin() + static_cast<ptrdiff_t>(inner0), innerKid.end());
            }
            inner.resize(inner0);
            innerKid.resize(std::min(innerKid.size(), inner0));
            erasing = erasing0;
            opaqueOnFrame(n, g, mine.inner, maskFrom, opaqueParts);
            for (const auto& r : opaqueParts) covers.push_back({r, k});
        }
        if (fresh) {
            markDirty(rec.bounds);
        } else {
            const Record& was = nodes[at].rec;
            if (was.revision != rec.revision || !(was.matrix == rec.matrix) || !(was.ct == rec.ct) ||
                was.maskRevision != rec.maskRevision || !(was.maskMatrix == rec.maskMatrix) ||
                !(was.bounds == rec.bounds)) {
                markDirty(was.bounds);
                markDirty(rec.bounds);
            }
        }
        Node& nd = nodes[at];
        nd.seen = frame;
        nd.walked = frame;
        nd.rec = rec;
        nd.mended = mended;
        nd.plain = !group;
        nd.kidsCollected = !group || mended;
        nd.object = &n;
        IRect extent = rec.bounds.unite(below);
        nd.revision = n.revision();
        nd.epoch = epoch;
        nd.through = through;
        nd.inGroup = inGroup;
        nd.mendingAt = inGroup ? mending : 0;
        nd.masked = maskedCount != masked0;
        nd.opaqueParts.assign(opaqueParts.begin(), opaqueParts.end());
        if (group && n.mask()) {
            nd.maskFrom = maskFrom;
            nd.maskFromFrame = frame;
        }
        if (inGroup) {
            nd.inner.assign(inner.begin() + static_cast<ptrdiff_t>(inner0), inner.end());
            nd.innerOwn = innerOwn;
            nd.erases = erasing != erasing0;
        } else if (!mended) {
            nd.inner.clear();
        }
        nd.resampling.clear();
        for (size_t i = resample0; i < resampleLog.size(); ++i)
            if (std::find(nd.resampling.begin(), nd.resampling.end(), resampleLog[i]) == nd.resampling.end())
                nd.resampling.push_back(resampleLog[i]);
        nd.places = order - order0;
        nd.extent = extent;
        nd.covers.clear();
        for (size_t i = covers0; i < covers.size(); ++i) nd.covers.push_back({covers[i].rect, covers[i].order - order0});
        nd.groups.assign(groupLog.begin() + static_cast<ptrdiff_t>(groups0), groupLog.end());
        return extent;
    }

    // Where a mended group's picture, drawn through `g`, is opaque on the frame: over the opaque
    // pictures inside it (`inner`, device pixels), when it is composited plainly and its mask keeps
    // all of its box (as its kept picture found it, the mask unchanged since).
    void opaqueOnFrame(const DisplayObject& n, const Matrix& g, const std::vector<IRect>& inner, const Matrix& maskFrom,
                       std::vector<IRect>& out) {
        if (inner.empty() || (n.blendMode() != BlendMode::Normal && n.blendMode() != BlendMode::Layer)) return;
        IRect keep = device;
        if (n.mask()) {
            auto it = caches.find(n.id());
            if (it == caches.end() || !it->second.picture || !it->second.maskWhole) return;
            const Cache& c = it->second;
            int ix = static_cast<int>(std::floor(g.tx)), iy = static_cast<int>(std::floor(g.ty));
            Matrix g0 = g;
            g0.tx -= ix;
            g0.ty -= iy;
            if (c.maskRevision != n.mask()->revision() || !(c.maskMatrix == maskFrom.then(g0))) return;
            keep = keep.intersect({ix + c.bx, iy + c.by, c.picture->width(), c.picture->height()});
        }
        for (const auto& r : inner)
            if (IRect o = r.intersect(keep); !o.empty()) out.push_back(o);
    }

    // Whether what the last walk gave of a node whose subtree's revision holds is still what it gives.
    bool holds(const Node& nd, bool inGroup, uint64_t through) const {
        return nd.epoch == epoch && !nd.masked && nd.inGroup == inGroup && (!inGroup || nd.mendingAt == mending) &&
               nd.through == through;
    }

    // Nothing below changed: what the last walk gave holds.
    IRect passOver(Node& nd, uint32_t at, std::vector<uint32_t>& now) {
        for (const auto& c : nd.covers) covers.push_back({c.rect, c.order + order});
        order += nd.places;
        for (uint64_t id : nd.groups) {
            groupLog.push_back(id);
            if (auto it = caches.find(id); it != caches.end()) it->second.used = frame;
        }
        for (uint64_t id : nd.resampling) {
            resampled.insert(id);
            resampleLog.push_back(id);
        }
        if (nd.inGroup) {
            inner.insert(inner.end(), nd.inner.begin(), nd.inner.end());
            if (nd.erases) ++erasing;
        }
        nd.seen = frame;
        now.push_back(at);
        return nd.extent;
    }

    static bool within(const std::vector<IRect>& rects, const IRect& r) {
        return std::any_of(rects.begin(), rects.end(), [&](const IRect& o) { return contains(o, r); });
    }

    static bool contains(const IRect& outer, const IRect& r) {
        return outer.x <= r.x && outer.y <= r.y && outer.x + outer.w >= r.x + r.w && outer.y + outer.h >= r.y + r.h;
    }

    // What of `db` (drawn at `k` in drawing order) no later cover hides: `db` itself, a band of it
    // when a cover spans it from side to side, or nothing.
    IRect uncovered(IRect db, uint32_t k) const {
        for (const auto& c : covers) {
            if (c.order <= k || c.order == kUnordered) continue;
            const IRect& r = c.rect;
            if (contains(r, db)) return {};
            if (r.x <= db.x && r.x + r.w >= db.x + db.w) {
                if (r.y <= db.y && r.y + r.h > db.y) {
                    int bottom = db.y + db.h;
                    db.y = r.y + r.h;
                    db.h = bottom - db.y;
                } else if (r.y < db.y + db.h && r.y + r.h >= db.y + db.h) {
                    db.h = r.y - db.y;
                }
            } else if (r.y <= db.y && r.y + r.h >= db.y + db.h) {
                if (r.x <= db.x && r.x + r.w > db.x) {
                    int right = db.x + db.w;
                    db.x = r.x + r.w;
                    db.w = right - db.x;
                } else if (r.x < db.x + db.w && r.x + r.w >= db.x + db.w) {
                    db.w = r.x - db.x;
                }
            }
            if (db.empty()) return {};
        }
        return db;
    }

    // Draws the object's own content (children aside) through g with a colour transform; `k` is its
    // place in the frame's drawing order (kUnordered inside pictures of their own).
    void drawContent(const DisplayObject& n, Target& t, const Matrix& g, const ColorTransform& ct,
                     uint32_t k = kUnordered) {
        Rectangle cb = n.contentBounds();
        if (cb.isEmpty() || !drawable(g)) return;
        IRect db = detail::roundOut(g.applyBounds(cb)).intersect(t.extent());
        if (db.empty() || !touchesClips(db, t)) return;
        IRect shown = db;
        if (k != kUnordered && !covers.empty()) {
            shown = uncovered(db, k);
            // What shows of it may lie outside this frame's regions though the whole would not.
            if (shown.empty() || !touchesClips(shown, t)) return;
        }
        bool takesAlpha = !ct.isIdentity() && alphaOnly(ct) && n.contentTakesAlpha();
        if (ct.isIdentity() || takesAlpha) {
            Matrix local = g.then(Matrix::translation(-t.ox, -t.oy));
            IRect limit{shown.x - t.ox, shown.y - t.oy, shown.w, shown.h};
            RenderContext ctx(t, local, shown == db ? nullptr : &limit, &t.direct(), limit);
            ctx.colorTransform = ct;
            if (takesAlpha) ctx.alpha = std::min(1.0, ct.alphaMultiplier);
            ctx.smoothPictures = smoothPictures;
            n.renderContent(ctx);
            return;
        }
        // Tinted or faded content is drawn apart, transformed as pixels, then composited.
        BitmapData pic(db.w, db.h, true, 0);
        renderContentInto(n, pic, g.then(Matrix::translation(-db.x, -db.y)), ct, smoothPictures);
        double alpha = 1;
        if (alphaOnly(ct))
            alpha = ct.alphaMultiplier;
        else
            detail::applyColorTransform(pic.data(), pic.width(), pic.height(), pic.stride(), ct);
        compositeOnto(t, pic, db.x - t.ox, db.y - t.oy, BlendMode::Normal, alpha);
    }

    // `self`: the node `collect` gave `n` this frame, if any (its children's nodes are found in it).
    void drawChildren(const DisplayObject& n, Target& t, const Matrix& g, const ColorTransform& ct,
                      bool inCache, const Node* self = nullptr) {
        if (self && self->kidsCollected) {
            // The children collected this frame, in drawing order: the others draw nothing. In a
            // mended group, a child that a later child's opaque picture paints over is left out.
            bool hides = self->mended && inCache && !self->inner.empty();
            size_t r = 0;
            for (size_t i = 0; i < self->kids.size(); ++i) {
                if (r < self->runs.size() && self->runs[r].from == i) {
                    // A run of plain children lying outside the regions only takes its places.
                    const Node::Run& run = self->runs[r++];
                    IRect db{run.extent.x - spaceX, run.extent.y - spaceY, run.extent.w, run.extent.h};
                    if (db.empty() || !touchesClips(db, t)) {
                        if (!inCache) order += run.places;
                        i = run.to - 1;
                        continue;
                    }
                }
                const Node& kid = nodes[self->kids[i]];
                if (hides && paintedOver(*self, kid.extent, t, static_cast<int64_t>(i))) continue;
                drawNode(*kid.object, t, g, ct, inCache, &kid);
            }
            return;
        }
        auto* kids = childrenOf(n);
        if (!kids) return;
        size_t next = 0;
        for (const auto& c : *kids) {
            const Node* kid = nullptr;
            if (self && next < self->kids.size() && nodes[self->kids[next]].id == c->id())
                kid = &nodes[self->kids[next++]];
            drawNode(*c, t, g, ct, inCache, kid);
        }
    }

    // Whether all that `extent` (device pixels) has inside the target's regions is painted over by an
    // opaque picture from a child of the mended group `group` after its child at `after`.
    bool paintedOver(const Node& group, const IRect& extent, const Target& t, int64_t after) const {
        return paintedOver(extent, t, [&](const IRect& d) {
            for (size_t i = 0; i < group.inner.size(); ++i)
                if (static_cast<int64_t>(group.innerKid[i]) > after && contains(group.inner[i], d)) return true;
            return false;
        });
    }
    // The same for what `extent` has inside the target's regions, each part tried with `under`.
    template <class F>
    bool paintedOver(const IRect& extent, const Target& t, F&& under) const {
        int dx = spaceX + t.ox, dy = spaceY + t.oy;
        for (const auto& c : t.clips) {
            IRect r = IRect{extent.x - dx, extent.y - dy, extent.w, extent.h}.intersect(c);
            if (r.empty()) continue;
            if (!under(IRect{r.x + dx, r.y + dy, r.w, r.h})) return false;
        }
        return true;
    }

    void drawNode(const DisplayObject& n, Target& t, const Matrix& parentG, const ColorTransform& parentCt,
                  bool inCache, const Node* self = nullptr) {
        if (self && self->plain) {
            // Where the subtree lies is known from collecting: one lying outside this frame's regions
            // only takes its drawing places (a collected object is shown).
            IRect db{self->extent.x - spaceX, self->extent.y - spaceY, self->extent.w, self->extent.h};
            if (db.empty() || !touchesClips(db, t)) {
                if (!inCache) order += self->places;
                return;
            }
        }
        if (!n.visible() || n.isMask()) return;
        Matrix g = n.matrix().then(parentG);
        ColorTransform ct = combined(n, parentCt);
        if (invisibleByAlpha(ct)) return;
        uint32_t k = inCache ? kUnordered : order++;
        if (n.is3D()) {
            draw3D(n, t, Matrix3D::from2D(parentG) * n.matrix3D(), ct, projectionFor(n));
            return;
        }
        if (needsGroup(n, g, inCache)) {
            if (drawnStraight(n, t, g, ct)) {
                if (self) straightNow.push_back({n.id(), n.revision(), self->rec.bounds});
                return;
            }
            drawGroup(n, t, g, ct, !inCache && mendable(n) && !resampled.count(n.id()), self);
            return;
        }
        // Where the subtree lies: as collected (device pixels, into this walk's space), else asked.
        IRect db = self ? IRect{self->extent.x - spaceX, self->extent.y - spaceY, self->extent.w, self->extent.h}
                        : detail::roundOut(subtreeBounds(n, g));
        if (db.empty() || !touchesClips(db, t)) {
            // The places the collecting walk gave this subtree are taken all the same, so that
            // the covers after it keep their order.
            if (!inCache) {
                if (self)
                    order = k + self->places;
                else
                    skipChildren(n, g, ct);
            }
            return;
        }
        // In a mended group, a container's own drawing that an opaque picture below it paints over
        // is left out.
        if (!(inCache && self && self->inGroup && self->inner.size() > (self->innerOwn ? 1u : 0u) &&
              paintedOver(self->rec.bounds, t, [&](const IRect& d) {
                  return std::any_of(self->inner.begin() + (self->innerOwn ? 1 : 0), self->inner.end(),
                                     [&](const IRect& o) { return contains(o, d); });
              })))
            drawContent(n, t, g, ct, k);
        drawChildren(n, t, g, ct, inCache, self);
    }

    // Counts drawing places for a subtree left undrawn, exactly as `collect` numbers it.
    void skipChildren(const DisplayObject& n, const Matrix& g, const ColorTransform& parentCt) {
        auto* kids = childrenOf(n);
        if (!kids) return;
        for (const auto& c : *kids) {
            if (!c->visible() || c->isMask()) continue;
            Matrix cg = c->matrix().then(g);
            ColorTransform ct = combined(*c, parentCt);
            if (invisibleByAlpha(ct)) continue;
            ++order;
            if (needsGroup(*c, cg, false) || c->is3D()) continue;
            skipChildren(*c, cg, ct);
        }
    }

    struct Projection {
        double f, cx, cy;
    };

    Projection projectionFor(const DisplayObject& n) const {
        PerspectiveProjection pp;
        for (auto p = n.parent(); p; p = p->parent())
            if (p->perspectiveProjection()) {
                pp = *p->perspectiveProjection();
                break;
            }
        Point c = pp.projectionCenter.value_or(Point{device.x + device.w / 2.0, device.y + device.h / 2.0});
        return {pp.focalLength(device.w), c.x, c.y};
    }

    // A 3D-turned object's flat picture, kept while its content and colour hold: turning it again
    // or drawing what lies over it only warps the picture again, inside the dirty regions.
    struct Flat {
        uint64_t content = 0;
        ColorTransform ct;
        double scale = 0;
        bool smooth = false;
        std::shared_ptr<BitmapData> picture;
        uint64_t used = 0;
        detail::TransposedPicture transposed;  // the picture's columns as rows, for turns about the y axis
    };
    std::unordered_map<uint64_t, Flat> flats;

    // The scale a 3D object's flat picture is drawn at.
    static double flatScale(const Matrix3D& m) {
        double s = std::clamp(std::max(std::hypot(m.at(0, 0), m.at(1, 0), m.at(2, 0)),
                                       std::hypot(m.at(0, 1), m.at(1, 1), m.at(2, 1))),
                              0.05, 4.0);
        // A turn alone leaves the scale 1 give or take the last bit, which would make the kept flat
        // picture look stale every other frame: the scale is held to a grid far finer than a pixel.
        return std::ldexp(std::round(std::ldexp(s, 16)), -16);
    }

    // Flat picture pixel -> local point -> projected device point, as one 3x3 homography.
    static void flatHomography(const Matrix3D& m, const Projection& pr, double s, const IRect& pb, double hp[9]) {
        double h[9] = {pr.f * m.at(0, 0) + pr.cx * m.at(2, 0),
                       pr.f * m.at(0, 1) + pr.cx * m.at(2, 1),
                       pr.f * m.at(0, 3) + pr.cx * m.at(2, 3),
                       pr.f * m.at(1, 0) + pr.cy * m.at(2, 0),
                       pr.f * m.at(1, 1) + pr.cy * m.at(2, 1),
                       pr.f * m.at(1, 3) + pr.cy * m.at(2, 3),
                       m.at(2, 0),
                       m.at(2, 1),
                       pr.f + m.at(2, 3)};
        double a[9] = {1 / s, 0, pb.x / s, 0, 1 / s, pb.y / s, 0, 0, 1};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                hp[r * 3 + c] = h[r * 3] * a[c] + h[r * 3 + 1] * a[3 + c] + h[r * 3 + 2] * a[6 + c];
    }

    // Where a 3D subtree can draw (`draw3D`'s pictures projected as the warp projects them), a pixel
    // wider each side: what changes in it changes nothing outside.
    IRect projectedBounds(const DisplayObject& n, const Matrix3D& m, const Projection& pr) const {
        IRect out;
        Rectangle cb = n.contentBounds();
        double s = flatScale(m);
        IRect pb = detail::roundOut({cb.x * s, cb.y * s, cb.width * s, cb.height * s});
        if (!cb.isEmpty() && !pb.empty()) {
            double hp[9];
            flatHomography(m, pr, s, pb, hp);
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            bool seen = true;
            for (int i = 0; i < 4; ++i) {
                double u = i % 2 ? pb.w : 0, v = i / 2 ? pb.h : 0;
                double w = hp[6] * u + hp[7] * v + hp[8];
                if (!(w > 1e-9)) seen = false;  // the warp draws nothing of it
                double x = (hp[0] * u + hp[1] * v + hp[2]) / w, y = (hp[3] * u + hp[4] * v + hp[5]) / w;
                x0 = i ? std::min(x0, x) : x, x1 = i ? std::max(x1, x) : x;
                y0 = i ? std::min(y0, y) : y, y1 = i ? std::max(y1, y) : y;
            }
            if (seen && std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1)) {
                // Far outside the frame only its edge matters (and whole pixels must fit an int).
                x0 = std::clamp(x0, device.x - 2.0, device.x + device.w + 2.0);
                x1 = std::clamp(x1, device.x - 2.0, device.x + device.w + 2.0);
                y0 = std::clamp(y0, device.y - 2.0, device.y + device.h + 2.0);
                y1 = std::clamp(y1, device.y - 2.0, device.y + device.h + 2.0);
                IRect r = detail::roundOut({x0, y0, x1 - x0, y1 - y0});
                out = IRect{r.x - 1, r.y - 1, r.w + 2, r.h + 2}.intersect(device);
            }
        }
        if (auto* kids = childrenOf(n))
            for (const auto& c : *kids)
                if (c->visible() && !c->isMask()) out = out.unite(projectedBounds(*c, m * c->matrix3D(), pr));
        return out;
    }

    // Everything below a 3D object is drawn flat into a picture per object and projected onto the
    // target; filters, masks and blend modes inside such a subtree are left out.
    void draw3D(const DisplayObject& n, Target& t, const Matrix3D& m, const ColorTransform& ct,
                const Projection& pr) {
        Rectangle cb = n.contentBounds();
        if (!cb.isEmpty()) {
            double s = flatScale(m);
            IRect pb = detail::roundOut({cb.x * s, cb.y * s, cb.width * s, cb.height * s});
            if (!pb.empty() && static_cast<int64_t>(pb.w) * pb.h <= 16'000'000) {
                std::shared_ptr<BitmapData> flat;
                Flat* kept = nullptr;
                if (useCache) {
                    kept = &flats[n.id()];
                    kept->used = frame;
                    if (kept->picture && kept->content == n.contentRevision() && kept->ct == ct && kept->scale == s &&
                        kept->smooth == smoothPictures)
                        flat = kept->picture;
                }
                auto* bitmap = dynamic_cast<const Bitmap*>(&n);
                if (!flat && bitmap && s == 1 && ct.isIdentity() && bitmap->bitmapData()->transparent() &&
                    pb == IRect{0, 0, bitmap->bitmapData()->width(), bitmap->bitmapData()->height()}) {
                    // A picture shown whole and unscaled is its own flat picture: drawing it would copy it.
                    flat = bitmap->bitmapData();
                    if (kept) *kept = {n.contentRevision(), ct, s, smoothPictures, flat, frame};
                }
                // Content that is a picture laid at whole pixels (a page's strip) is copied, over the
                // pixels of its last flat picture when nothing else holds that: a strip changing side
                // would otherwise take fresh pages, which cost more than the copy.
                if (!flat && s == 1 && kept && kept->picture && kept->picture.use_count() == 1 &&
                    kept->picture->transparent() && kept->picture->width() == pb.w &&
                    kept->picture->height() == pb.h && n.copyContentInto(*kept->picture, pb.x, pb.y)) {
                    flat = kept->picture;
                    flat->touch();
                    detail::applyColorTransform(flat->data(), flat->width(), flat->height(), flat->stride(), ct);
                    *kept = {n.contentRevision(), ct, s, smoothPictures, flat, frame};
                }
                if (!flat) {
                    flat = std::make_shared<BitmapData>(pb.w, pb.h, true, 0);
                    if (s != 1 || !n.copyContentInto(*flat, pb.x, pb.y))
                        renderContentInto(n, *flat, Matrix::scaling(s, s).then(Matrix::translation(-pb.x, -pb.y)),
                                          ct, smoothPictures);
                    detail::applyColorTransform(flat->data(), flat->width(), flat->height(), flat->stride(), ct);
                    if (kept) *kept = {n.contentRevision(), ct, s, smoothPictures, flat, frame};
                }
                const BitmapData& pic = *flat;
                double hp[9];
                flatHomography(m, pr, s, pb, hp);
                detail::TransposedPicture once;
                detail::warpOnto(t.surface, t.ox, t.oy, t.clips, pic, hp, kept ? &kept->transposed : &once);
            }
        }
        if (auto* kids = childrenOf(n))
            for (const auto& c : *kids) {
                if (!c->visible() || c->isMask()) continue;
                ColorTransform cct = combined(*c, ct);
                if (invisibleByAlpha(cct)) continue;
                draw3D(*c, t, m * c->matrix3D(), cct, pr);
            }
    }

    // A turned or scaled picture that changes every frame is painted straight through its transform:
    // a picture of its own would be thrown away at the next frame. Once it holds still for a frame
    // it is cached again. Only childless pictures, so an alpha means the same either way.
    bool drawnStraight(const DisplayObject& n, Target& t, const Matrix& g, const ColorTransform& ct) {
        if (!useCache || !n.filters().empty() || n.mask() || n.cacheAsBitmap() || n.blendMode() != BlendMode::Normal)
            return false;
        if (auto* kids = childrenOf(n); kids && !kids->empty()) return false;
        // Pictures only: a drawing's edges painted straight round otherwise than painted into a
        // picture first, and the frames after it holds still would keep that.
        if (!dynamic_cast<const Bitmap*>(&n)) return false;
        auto it = caches.find(n.id());
        if (it == caches.end() || !it->second.changing) return false;
        Cache& c = it->second;
        Matrix g0 = g;
        g0.tx -= std::floor(g.tx);
        g0.ty -= std::floor(g.ty);
        if (c.revision == n.revision() && c.linear == g0) {
            caches.erase(it);  // held still: drawn into a picture again from now on
            return false;
        }
        c.revision = n.revision();
        c.linear = g0;
        c.used = frame;
        c.picture = nullptr;
        drawContent(n, t, g, ct);
        return true;
    }

    // Content and children of a mask, whatever its own visibility (a mask is never shown itself).
    void drawMask(const DisplayObject& m, Target& t, const Matrix& g) {
        drawContent(m, t, g, {});
        drawChildren(m, t, g, {}, true);
    }

    // Draws the group's content and children into its picture (at `box` in the group's whole-pixel
    // space) inside `regions` (picture pixels), and keeps only what the mask covers there.
    // `self`, `ix`, `iy`: the group's node and where its whole-pixel space lies on the frame.
    void paintGroup(const DisplayObject& n, const Matrix& g0, BitmapData& pic, const BitmapData* maskPic,
                    const IRect& box, const std::vector<IRect>& regions, bool clear, const Node* self, int ix,
                    int iy) {
        auto surface = detail::surfaceOf(pic);
        Target gt(surface.get(), box.x, box.y, regions, true);
        // What an opaque picture inside will paint over need not be cleared first.
        if (clear && !(self && std::all_of(regions.begin(), regions.end(), [&](const IRect& r) {
                           return within(self->inner, {r.x + box.x + ix, r.y + box.y + iy, r.w, r.h});
                       })))
            gt.direct().clear();
        int sx = spaceX, sy = spaceY;
        spaceX = ix, spaceY = iy;
        IRect own = detail::roundOut(g0.applyBounds(n.contentBounds()));
        if (!(self && self->mended && !self->inner.empty() &&
              paintedOver(*self, {own.x + ix, own.y + iy, own.w, own.h}, gt, -1)))
            drawContent(n, gt, g0, {});
        drawChildren(n, gt, g0, {}, true, self);
        spaceX = sx, spaceY = sy;
        if (maskPic) {
            gt.context.reset();
            gt.direct().keepWhere(*maskPic);
        }
        gt.finish();
    }

    // The part of a group's box that can reach the frame (plus the filters' reach, which may pull
    // pixels in); `clipped` when that is not all of it.
    IRect keptBox(const DisplayObject& n, const Matrix& g0, int ix, int iy, const Node* self, bool& clipped) {
        IRect box = groupBox(n, g0, ix, iy, self);
        Rectangle m = filterMargin(n);
        IRect limit = detail::roundOut(
            grow({double(device.x - ix), double(device.y - iy), double(device.w), double(device.h)}, m));
        IRect kept = box.intersect(limit);
        clipped = !(kept == box);
        return kept;
    }

    std::shared_ptr<BitmapData> buildGroup(const DisplayObject& n, const Matrix& g0, int ix, int iy,
                                           IRect& box, bool& clipped, std::shared_ptr<BitmapData>* keptMask,
                                           bool* maskWhole, const Node* self, bool leaveLastFilter = false,
                                           bool paint = true) {
        box = keptBox(n, g0, ix, iy, self, clipped);
        if (box.empty()) return nullptr;
        auto pic = std::make_shared<BitmapData>(box.w, box.h, true, 0);
        std::shared_ptr<BitmapData> mp;
        if (auto mask = n.mask()) {
            mp = std::make_shared<BitmapData>(box.w, box.h, true, 0);
            auto surface = detail::surfaceOf(*mp);
            Target mt(surface.get(), box.x, box.y, {{0, 0, box.w, box.h}}, true);
            Matrix mg = maskDeviceMatrix(n, g0);
            drawMask(*mask, mt, mg);
            mt.finish();
        }
        // A mask opaque over the whole box (a window larger than what it shows) keeps every pixel.
        bool whole = mp && mp->opaque();
        if (maskWhole) *maskWhole = whole;
        if (!paint) return pic;
        paintGroup(n, g0, *pic, whole ? nullptr : mp.get(), box, {{0, 0, box.w, box.h}}, false, self, ix, iy);
        for (size_t i = 0; i + (leaveLastFilter ? 1 : 0) < n.filters().size(); ++i) {
            const auto& f = n.filters()[i];
            auto out = std::make_shared<BitmapData>(box.w, box.h, true, 0);
            f->apply(*pic, *out);
            pic = std::move(out);
        }
        pic->touch();
        if (keptMask) *keptMask = std::move(mp);
        return pic;
    }

    // A group whose last filter is a displacement, changed since last frame's picture of it, drawn whole
    // and unfaded with the plain blend and no mask: a picture of it would be thrown away at the next
    // frame, so the displaced pixels go straight onto the target instead. Once it holds still for a
    // frame it is kept as a picture again.
    const DisplacementMapFilter* straightFilter(const DisplayObject& n, const ColorTransform& ct, bool mend) {
        if (!useCache || mend || n.filters().empty() || n.mask() || !alphaOnly(ct) ||
            ct.alphaMultiplier < 1 || (n.blendMode() != BlendMode::Normal && n.blendMode() != BlendMode::Layer))
            return nullptr;
        auto* last = dynamic_cast<const DisplacementMapFilter*>(n.filters().back().get());
        auto it = caches.find(n.id());
        if (!last || it == caches.end() || it->second.used == 0 || it->second.revision == n.revision())
            return nullptr;
        return last;
    }

    // The displacement of `pic` composited over the target with its top-left pixel at (x, y) of the
    // surface, a band of rows at a time inside the clip: what the filter's output picture composited
    // there gives, pixel for pixel.
    // `paint(from, to)`, when given, paints rows of the picture not painted yet: they are painted just
    // ahead of the bands that read them, so that the filter finds them still in the cache.
    static void layDisplaced(const DisplacementMapFilter& f, const BitmapData& pic, Target& t, int x, int y,
                             const std::function<void(int, int)>& paint = nullptr) {
        detail::DisplacementRows rows(f, pic, pic.width(), pic.height());
        int h = rows.height(), above = rows.reachAbove(), below = rows.reachBelow();
        // Rows [0, painted) and [last, h) are painted; a wrapping band at the top reads the bottom ones.
        int painted = h, last = h;
        if (paint) {
            if (above + below + 64 >= h) {
                paint(0, h);
            } else {
                last = h - above;
                paint(last, h);
                painted = 0;
            }
        }
        constexpr int kBand = 16;
        BitmapData band(rows.width(), kBand, true, 0);
        auto* bandPixels = reinterpret_cast<uint32_t*>(band.data());
        IRect at{x, y, rows.width(), rows.height()};
        for (const auto& c : t.clips) {
            IRect r = c.intersect(at);
            for (int top = r.y; top < r.y + r.h; top += kBand) {
                int n = std::min(kBand, r.y + r.h - top);
                if (int need = std::min(top - y + n + below, last); need > painted) {
                    int to = std::min(std::max(need, painted + 64), last);
                    paint(painted, to);
                    painted = to;
                }
                rows.run(top - y, top - y + n, r.x - x, r.x + r.w - x, bandPixels + (r.x - x),
                         band.stride() / 4);
                t.direct().over(band, x, top, 1, {r.x, top, r.w, n});
            }
        }
    }

    // A group that is nothing but pictures of its box's size at its origin, unturned, with plain
    // opacities, whose pictures from the last opaque one up cover the box: those, bottom first, as
    // the displacement reads them (`base` the bottom one), so that it composites them itself.
    static bool plainLayers(const DisplayObject& n, const Matrix& g0, const IRect& box,
                            std::vector<detail::DisplacementRows::Layer>& layers, const BitmapData*& base) {
        if (!(g0 == Matrix{}) || box.x != 0 || box.y != 0 || box.empty() || !n.contentBounds().isEmpty())
            return false;
        auto* kids = childrenOf(n);
        if (!kids) return false;
        layers.clear();
        for (const auto& c : *kids) {
            if (!c->visible() || c->isMask()) continue;
            ColorTransform ct = combined(*c, {});
            if (invisibleByAlpha(ct)) continue;
            auto* pic = dynamic_cast<const Bitmap*>(c.get());
            auto* grandKids = childrenOf(*c);
            if (!pic || !pic->bitmapData() || (grandKids && !grandKids->empty()) || c->is3D() || !c->filters().empty() ||
                c->mask() || c->cacheAsBitmap() || c->blendMode() != BlendMode::Normal || !alphaOnly(ct) ||
                !(c->matrix() == Matrix{}))
                return false;
            const BitmapData& bd = *pic->bitmapData();
            if (bd.width() != box.w || bd.height() != box.h || (base && bd.stride() != base->stride())) return false;
            // As a picture is composited at a whole-pixel offset: a 16-bit opacity whose high byte
            // the solid mask keeps; nothing under 1/255, no mask from 255/256 on.
            double alpha = ct.isIdentity() ? 1 : std::min(1.0, ct.alphaMultiplier);
            uint32_t level = alpha >= 1 ? 65535 : alpha > 0 ? static_cast<uint32_t>(alpha * 65535 + 0.5) : 0;
            if (level < 0x100) continue;
            int mask = level < 0xFF00 ? static_cast<int>(level >> 8) : 255;
            // An opaque picture unfaded hides all below it.
            if (mask == 255 && !bd.transparent()) layers.clear();
            if (layers.empty()) base = &bd;
            layers.push_back({reinterpret_cast<const uint32_t*>(bd.data()), mask, bd.transparent()});
        }
        return !layers.empty() && layers.size() <= detail::DisplacementRows::kMaxLayers && !base->transparent() &&
               layers.front().level == 255;
    }

    // The displacement of the layers laid onto the target with its top-left pixel at (x, y) of the
    // surface, inside the clip; the layers composite to an opaque picture, so its pixels replace
    // the target's.
    static void layLayers(const detail::DisplacementRows& rows, const std::vector<detail::DisplacementRows::Layer>& layers,
                          Target& t, int x, int y) {
        ptrdiff_t pitch = 0;
        uint32_t* px = t.direct().pixels(pitch);
        IRect at = IRect{x, y, rows.width(), rows.height()}.intersect(t.whole());
        for (const auto& c : t.clips) {
            IRect r = c.intersect(at);
            if (r.empty()) continue;
            rows.runLayers(r.y - y, r.y + r.h - y, r.x - x, r.x + r.w - x, layers.data(), static_cast<int>(layers.size()),
                           px + r.y * pitch + r.x, pitch);
            t.direct().wrote(r);
        }
    }

    // Whether a picture kept whole would be built whole again at this origin: one that now reaches past
    // the frame would be built cut there, and Cairo rounds a drawing's edges in a cut picture otherwise.
    bool wholeAt(const DisplayObject& n, const Cache& c, int ix, int iy) const {
        if (!c.picture) return true;
        IRect limit = detail::roundOut(grow(
            {double(device.x - ix), double(device.y - iy), double(device.w), double(device.h)}, filterMargin(n)));
        return contains(limit, {c.bx, c.by, c.picture->width(), c.picture->height()});
    }

    // `mend`: the group's picture may be kept and redrawn only inside this frame's dirty regions.
    void drawGroup(const DisplayObject& n, Target& t, const Matrix& g, const ColorTransform& ct, bool mend,
                   const Node* self) {
        BlendMode mode = n.blendMode();
        if ((mode == BlendMode::Erase || mode == BlendMode::Alpha) && !t.inLayer) return;
        int ix = static_cast<int>(std::floor(g.tx)), iy = static_cast<int>(std::floor(g.ty));
        Matrix g0 = g;
        g0.tx -= ix;
        g0.ty -= iy;
        uint64_t maskRev = n.mask() ? n.mask()->revision() : 0;
        Matrix maskM;
        if (n.mask()) maskM = (self && self->maskFromFrame == frame ? self->maskFrom : maskFromObject(n)).then(g0);
        std::shared_ptr<BitmapData> pic;
        IRect box;
        Cache* cache = nullptr;
        if (useCache) {
            auto it = caches.find(n.id());
            if (it != caches.end()) {
                Cache& c = it->second;
                if (c.revision == n.revision() && c.linear == g0 && c.maskRevision == maskRev &&
                    c.maskMatrix == maskM && (c.clipped ? c.ix == ix && c.iy == iy : wholeAt(n, c, ix, iy)) &&
                    !c.straight)
                    cache = &c;
            }
        }
        Cache* stale = nullptr;
        if (!cache && mend) {
            // Only descendants changed: their records put their old and new places in the dirty
            // regions, which is all of the picture that differs.
            auto it = caches.find(n.id());
            if (it != caches.end()) {
                Cache& c = it->second;
                if (c.picture && c.ownRevision == n.ownRevision() && c.linear == g0 && c.maskRevision == maskRev &&
                    c.maskMatrix == maskM && c.ix == ix && c.iy == iy && (!n.mask() || c.maskPicture)) {
                    IRect want = groupBox(n, g0, ix, iy, self);
                    Rectangle fm = filterMargin(n);
                    want = want.intersect(detail::roundOut(grow(
                        {double(device.x - ix), double(device.y - iy), double(device.w), double(device.h)}, fm)));
                    if (want.x == c.bx && want.y == c.by && want.w == c.picture->width() &&
                        want.h == c.picture->height())
                        stale = &c;
                }
            }
        }
        if (cache) {
            cache->used = frame;
            pic = cache->picture;
            box = {cache->bx, cache->by, pic ? pic->width() : 0, pic ? pic->height() : 0};
        } else if (stale) {
            pic = stale->picture;
            box = {stale->bx, stale->by, pic->width(), pic->height()};
            std::vector<IRect> regions;
            IRect at{ix + box.x, iy + box.y, box.w, box.h};
            for (const auto& d : dirty)
                if (IRect r = d.intersect(at); !r.empty()) regions.push_back({r.x - at.x, r.y - at.y, r.w, r.h});
            if (!regions.empty()) {
                if (pic.use_count() > 2) pic = pic->clone();  // someone else holds this picture
                paintGroup(n, g0, *pic, stale->maskWhole ? nullptr : stale->maskPicture.get(), box, regions, true,
                           self, ix, iy);
                pic->touch();
            }
            stale->picture = pic;
            stale->revision = n.revision();
            stale->used = frame;
        } else if (const DisplacementMapFilter* last = straightFilter(n, ct, mend); last) {
            // Built again over last frame's picture: the displacement goes straight onto the target.
            bool clipped = false;
            // A lone filter: the group is painted band by band as the filter comes to its rows.
            bool inBands = n.filters().size() == 1;
            std::vector<detail::DisplacementRows::Layer> layers;
            const BitmapData* base = nullptr;
            if (inBands && (box = keptBox(n, g0, ix, iy, self, clipped), plainLayers(n, g0, box, layers, base))) {
                // Pictures the filter can read itself: no picture of the group at all.
                detail::DisplacementRows rows(*last, *base, box.w, box.h);
                if (rows.layersReady()) {
                    Cache& slot = caches[n.id()];
                    slot = Cache{n.revision(), g0, maskRev, maskM, clipped, ix, iy, nullptr, box.x, box.y, frame,
                                 true, n.ownRevision()};
                    slot.straight = true;
                    layLayers(rows, layers, t, ix + box.x - t.ox, iy + box.y - t.oy);
                    return;
                }
            }
            pic = buildGroup(n, g0, ix, iy, box, clipped, nullptr, nullptr, self, true, !inBands);
            Cache& slot = caches[n.id()];
            slot = Cache{n.revision(), g0, maskRev, maskM, clipped, ix, iy, nullptr, box.x, box.y, frame, true,
                         n.ownRevision()};
            slot.straight = true;
            if (pic && inBands)
                layDisplaced(*last, *pic, t, ix + box.x - t.ox, iy + box.y - t.oy, [&](int from, int to) {
                    paintGroup(n, g0, *pic, nullptr, box, {{0, from, box.w, to - from}}, false, self, ix, iy);
                });
            else if (pic)
                layDisplaced(*last, *pic, t, ix + box.x - t.ox, iy + box.y - t.oy);
            return;
        } else {
            bool clipped = false;
            std::shared_ptr<BitmapData> keptMask;
            bool maskWhole = false;
            pic = buildGroup(n, g0, ix, iy, box, clipped, &keptMask, &maskWhole, self);
            if (useCache) {
                auto& slot = caches[n.id()];
                bool changing = slot.used != 0 && !mend;  // an earlier picture of it was there
                slot = Cache{n.revision(), g0, maskRev, maskM, clipped, ix, iy, pic, box.x, box.y, frame, changing,
                             n.ownRevision(), std::move(keptMask), maskWhole};
            }
        }
        if (!pic) return;
        IRect db{ix + box.x, iy + box.y, box.w, box.h};
        if (!touchesClips(db, t)) return;
        double alpha = 1;
        const BitmapData* src = pic.get();
        std::shared_ptr<BitmapData> tinted;
        if (alphaOnly(ct)) {
            alpha = ct.alphaMultiplier;
        } else {
            tinted = pic->clone();
            detail::applyColorTransform(tinted->data(), tinted->width(), tinted->height(), tinted->stride(),
                                        ct);
            src = tinted.get();
        }
        if (mode == BlendMode::Layer) mode = BlendMode::Normal;
        // Where the picture is known opaque, compositing it is copying it.
        if (self && !self->opaqueParts.empty() && mode == BlendMode::Normal && alpha >= 1 && !tinted &&
            std::all_of(t.clips.begin(), t.clips.end(), [&](const IRect& c) {
                IRect r = IRect{c.x + t.ox, c.y + t.oy, c.w, c.h}.intersect(db);
                return r.empty() || within(self->opaqueParts, r);
            })) {
            t.direct().copy(*src, db.x - t.ox, db.y - t.oy, t.whole());
            return;
        }
        compositeOnto(t, *src, db.x - t.ox, db.y - t.oy, mode, alpha);
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

std::vector<Rectangle> Renderer::render(Stage& stage, BitmapData& frame) {
    Impl& im = *impl_;
    int w = stage.stageWidth(), h = stage.stageHeight();
    bool full = stage.needsRedraw() || im.lastTarget != &frame || im.lastTargetRevision != frame.revision() ||
                frame.width() != w || frame.height() != h;
    if (frame.width() != w || frame.height() != h) frame.resize(w, h, 0);
    bool picturesHeld = im.pictureSerial != 0 && BitmapData::latestChange() == im.pictureSerial;
    im.pictureSerial = BitmapData::latestChange();
    if (im.rootNode == Impl::kNoNode)
        prepare(stage);
    else
        im.prepareTree(stage, &im.nodes[im.rootNode], picturesHeld);
    // From here on the pictures changed are the renderer's own (the frame, kept pictures, filters).
    BitmapData::Uncounted own;
    detail::trimSparePixels();
    if (!full && stage.revision() == im.lastStageRevision && im.straightLast.empty()) return {};
    ++im.frame;
    im.device = {0, 0, w, h};
    im.dirty.clear();
    im.covers.clear();
    im.order = 0;
    im.resampled.clear();
    im.groupLog.clear();
    im.resampleLog.clear();
    if (!(im.device == im.lastDevice)) {
        im.lastDevice = im.device;
        ++im.epoch;
    }
    Matrix sm = stage.matrix();
    ColorTransform sct = Impl::combined(stage, {});
    if (im.rootNode == Impl::kNoNode) im.rootNode = im.newNode(stage.id(), Impl::kNoNode);
    im.nodes[im.rootNode].seen = im.frame;
    im.nodes[im.rootNode].kidsCollected = true;
    im.collectChildren(stage, im.rootNode, sm, sct, false);
    im.nodes[im.rootNode].revision = stage.revision();
    im.redrawHeldStraight();
    if (full) im.dirty = {im.device};
    mergeRegions(im.dirty);
    std::vector<Rectangle> out;
    if (!im.dirty.empty() && w > 0 && h > 0) {
        auto surface = detail::surfaceOf(frame);
        Target t(surface.get(), 0, 0, im.dirty, false);
        // The stage colour shows only where no opaque picture will be painted over it.
        std::vector<IRect> bare;
        for (const auto& r : im.dirty)
            if (std::none_of(im.covers.begin(), im.covers.end(),
                             [&](const Impl::Cover& c) { return Impl::contains(c.rect, r); }))
                bare.push_back(r);
        if (!bare.empty()) {
            cairo_t* cr = t.cairo();
            cairo_save(cr);
            for (const auto& r : bare) cairo_rectangle(cr, r.x, r.y, r.w, r.h);
            cairo_clip(cr);
            uint32_t bg = stage.color();
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_set_source_rgb(cr, ((bg >> 16) & 0xFF) / 255.0, ((bg >> 8) & 0xFF) / 255.0, (bg & 0xFF) / 255.0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        im.order = 0;
        im.drawChildren(stage, t, sm, sct, false, &im.nodes[im.rootNode]);
        t.finish();
        frame.touch();
        for (const auto& r : im.dirty) out.push_back({double(r.x), double(r.y), double(r.w), double(r.h)});
    }
    // Pictures of subtrees that were neither seen nor drawn lately are dropped.
    auto stale = [&](const auto& e) { return im.frame - e.second.used > 2; };
    std::erase_if(im.caches, stale);
    std::erase_if(im.flats, stale);
    // Kept bounds go with the objects that left the frame, now and then, not every frame.
    if (im.frame % 64 == 0)
        for (auto it = im.bounds.begin(); it != im.bounds.end();) {
            if (im.frame - it->second.used > 64)
                it = im.bounds.erase(it);
            else
                ++it;
        }
    im.straightLast.swap(im.straightNow);
    im.straightNow.clear();
    im.lastTarget = &frame;
    im.lastTargetRevision = frame.revision();
    im.lastStageRevision = stage.revision();
    stage.setNeedsRedraw(false);
    return out;
}

void Renderer::drawObject(const DisplayObject& object, BitmapData& target, const Matrix& matrix,
                          const ColorTransform* ct, const Rectangle* clip, bool smoothing) {
    if (target.width() == 0 || target.height() == 0) return;
    Impl im;
    im.useCache = false;
    im.smoothPictures = smoothing;
    im.device = {0, 0, target.width(), target.height()};
    IRect area = im.device;
    if (clip) area = area.intersect(detail::roundOut(*clip));
    if (area.empty()) return;
    auto* self = const_cast<DisplayObject*>(&object);
    prepare(*self);
    auto surface = detail::surfaceOf(target);
    Target t(surface.get(), 0, 0, {area}, true);
    // The source's own transform and look are left out, as the runtime's draw does; its children keep theirs.
    ColorTransform c = ct ? *ct : ColorTransform{};
    im.drawContent(object, t, matrix, c);
    im.drawChildren(object, t, matrix, c, false);
    t.finish();
    if (!target.transparent()) {
        for (int y = 0; y < target.height(); ++y) {
            auto* row =
                reinterpret_cast<uint32_t*>(target.data() + static_cast<ptrdiff_t>(y) * target.stride());
            for (int x = 0; x < target.width(); ++x)
                if ((row[x] >> 24) != 255) row[x] = detail::unpremultiply(row[x]) | 0xFF000000;
        }
    }
    target.touch();
}

}  // namespace rt
