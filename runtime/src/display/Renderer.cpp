// Software rendering of the display list on Cairo image surfaces, redrawing only what changed.
#include "rt/Renderer.h"

#include <cmath>
#include <unordered_map>

#include "CairoPixels.h"
#include "rt/BitmapFilter.h"
#include "rt/DisplayObjectContainer.h"
#include "rt/RenderContext.h"
#include "rt/Stage.h"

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
    auto* c = dynamic_cast<const DisplayObjectContainer*>(&n);
    return c ? &c->children() : nullptr;
}

// The mask's transform into the device space that `g` maps the masked object's local space to.
Matrix maskDeviceMatrix(const DisplayObject& n, const Matrix& g) {
    auto m = n.mask();
    return m->concatenatedMatrix().then(n.concatenatedMatrix().inverted()).then(g);
}

struct Target {
    cairo_t* cr;
    cairo_surface_t* surface;
    int ox, oy;                // device position of the surface's top-left pixel
    std::vector<IRect> clips;  // in surface pixels
    bool inLayer;              // erase and alpha modes act only inside a layer of their own
    IRect extent() const {
        return {ox, oy, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)};
    }
};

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
                int l = std::min(a.x, b.x), t = std::min(a.y, b.y);
                int r = std::max(a.x + a.w, b.x + b.w), bt = std::max(a.y + a.h, b.y + b.h);
                rs[i] = {l, t, r - l, bt - t};
                rs.erase(rs.begin() + static_cast<ptrdiff_t>(j));
                merged = true;
            }
    }
    if (rs.size() > kMaxRegions) {
        IRect all = rs[0];
        for (const auto& r : rs) {
            int l = std::min(all.x, r.x), t = std::min(all.y, r.y);
            int rr = std::max(all.x + all.w, r.x + r.w), b = std::max(all.y + all.h, r.y + r.h);
            all = {l, t, rr - l, b - t};
        }
        rs = {all};
    }
}

void prepare(DisplayObject& n) {
    n.prepareRender();
    if (auto m = n.mask()) prepare(*m);
    if (auto* kids = childrenOf(n))
        for (const auto& c : *kids) prepare(*c);
}

}  // namespace

struct Renderer::Impl {
    struct Record {
        uint64_t revision;
        Matrix matrix;
        ColorTransform ct;
        Matrix maskMatrix;
        uint64_t maskRevision;
        IRect bounds;
        uint64_t seen;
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
    };

    bool useCache = true;
    IRect device;  // the frame being drawn, in device pixels
    uint64_t frame = 0;
    std::unordered_map<uint64_t, Record> records;
    std::unordered_map<uint64_t, Cache> caches;
    const BitmapData* lastTarget = nullptr;
    uint64_t lastTargetRevision = 0;
    uint64_t lastStageRevision = 0;
    std::vector<IRect> dirty;

    bool needsGroup(const DisplayObject& n, const Matrix& g, bool inCache) const {
        if (!n.filters().empty() || n.mask() || n.cacheAsBitmap()) return true;
        if (n.blendMode() != BlendMode::Normal) return true;
        // A scaled or rotated subtree is drawn once at its transform and then composited straight.
        return useCache && !inCache && !linearIdentity(g);
    }

    static ColorTransform combined(const DisplayObject& n, const ColorTransform& parent) {
        ColorTransform own = n.colorTransform();
        own.alphaMultiplier *= n.alpha();
        return own.then(parent);
    }

    // Device rectangle a group's picture covers, before clipping.
    static Rectangle groupBounds(const DisplayObject& n, const Matrix& g) {
        return grow(n.boundsThrough(g), filterMargin(n));
    }

    void markDirty(const IRect& r) {
        IRect c = r.intersect(device);
        if (!c.empty()) dirty.push_back(c);
    }

    void collect(const DisplayObject& n, const Matrix& parentG, const ColorTransform& parentCt) {
        if (!n.visible() || n.isMask()) return;
        Matrix g = n.matrix().then(parentG);
        ColorTransform ct = combined(n, parentCt);
        if (invisibleByAlpha(ct)) return;
        bool group = needsGroup(n, g, false);
        Record rec{};
        rec.matrix = g;
        rec.ct = ct;
        rec.seen = frame;
        if (group) {
            rec.revision = n.revision();
            if (n.mask()) {
                rec.maskRevision = n.mask()->revision();
                rec.maskMatrix = maskDeviceMatrix(n, g);
            }
            rec.bounds = detail::roundOut(groupBounds(n, g));
            if (auto it = caches.find(n.id()); it != caches.end()) it->second.used = frame;
        } else {
            rec.revision = n.ownRevision();
            rec.bounds = detail::roundOut(g.applyBounds(n.contentBounds()));
        }
        auto it = records.find(n.id());
        if (it == records.end()) {
            markDirty(rec.bounds);
            records.emplace(n.id(), rec);
        } else {
            Record& old = it->second;
            if (old.revision != rec.revision || !(old.matrix == rec.matrix) || !(old.ct == rec.ct) ||
                old.maskRevision != rec.maskRevision || !(old.maskMatrix == rec.maskMatrix) ||
                !(old.bounds.x == rec.bounds.x && old.bounds.y == rec.bounds.y &&
                  old.bounds.w == rec.bounds.w && old.bounds.h == rec.bounds.h)) {
                markDirty(old.bounds);
                markDirty(rec.bounds);
            }
            old = rec;
        }
        if (group) return;
        if (auto* kids = childrenOf(n))
            for (const auto& c : *kids) collect(*c, g, ct);
    }

    // Draws the object's own content (children aside) through g with a colour transform.
    void drawContent(const DisplayObject& n, Target& t, const Matrix& g, const ColorTransform& ct) {
        Rectangle cb = n.contentBounds();
        if (cb.isEmpty() || !drawable(g)) return;
        IRect db = detail::roundOut(g.applyBounds(cb)).intersect(t.extent());
        if (db.empty() || !touchesClips(db, t)) return;
        if (ct.isIdentity()) {
            Matrix local = g.then(Matrix::translation(-t.ox, -t.oy));
            cairo_save(t.cr);
            cairo_matrix_t cm = detail::toCairo(local);
            cairo_set_matrix(t.cr, &cm);
            RenderContext ctx(t.cr);
            ctx.matrix = local;
            ctx.colorTransform = ct;
            n.renderContent(ctx);
            cairo_restore(t.cr);
            return;
        }
        // Tinted or faded content is drawn apart, transformed as pixels, then composited.
        BitmapData pic(db.w, db.h, true, 0);
        {
            auto surface = detail::surfaceOf(pic);
            detail::ContextPtr cr(cairo_create(surface.get()));
            Matrix local = g.then(Matrix::translation(-db.x, -db.y));
            cairo_matrix_t cm = detail::toCairo(local);
            cairo_set_matrix(cr.get(), &cm);
            RenderContext ctx(cr.get());
            ctx.matrix = local;
            ctx.colorTransform = ct;
            n.renderContent(ctx);
            cr.reset();
            cairo_surface_flush(surface.get());
        }
        double alpha = 1;
        if (alphaOnly(ct))
            alpha = ct.alphaMultiplier;
        else
            detail::applyColorTransform(pic.data(), pic.width(), pic.height(), pic.stride(), ct);
        detail::blendOnto(t.cr, t.surface, t.clips, pic, db.x - t.ox, db.y - t.oy, BlendMode::Normal, alpha);
    }

    void drawChildren(const DisplayObject& n, Target& t, const Matrix& g, const ColorTransform& ct,
                      bool inCache) {
        if (auto* kids = childrenOf(n))
            for (const auto& c : *kids) drawNode(*c, t, g, ct, inCache);
    }

    void drawNode(const DisplayObject& n, Target& t, const Matrix& parentG, const ColorTransform& parentCt,
                  bool inCache) {
        if (!n.visible() || n.isMask()) return;
        Matrix g = n.matrix().then(parentG);
        ColorTransform ct = combined(n, parentCt);
        if (invisibleByAlpha(ct)) return;
        if (needsGroup(n, g, inCache)) {
            drawGroup(n, t, g, ct);
            return;
        }
        IRect db = detail::roundOut(n.boundsThrough(g));
        if (db.empty() || !touchesClips(db, t)) return;
        drawContent(n, t, g, ct);
        drawChildren(n, t, g, ct, inCache);
    }

    // Content and children of a mask, whatever its own visibility (a mask is never shown itself).
    void drawMask(const DisplayObject& m, Target& t, const Matrix& g) {
        drawContent(m, t, g, {});
        drawChildren(m, t, g, {}, true);
    }

    std::shared_ptr<BitmapData> buildGroup(const DisplayObject& n, const Matrix& g0, int ix, int iy,
                                           IRect& box, bool& clipped) {
        Rectangle lb = groupBounds(n, g0);
        box = detail::roundOut(lb);
        // Only what can reach the frame is kept (plus the filters' reach, which may pull pixels in).
        Rectangle m = filterMargin(n);
        IRect limit = detail::roundOut(
            grow({double(device.x - ix), double(device.y - iy), double(device.w), double(device.h)}, m));
        IRect kept = box.intersect(limit);
        clipped = !(kept.x == box.x && kept.y == box.y && kept.w == box.w && kept.h == box.h);
        box = kept;
        if (box.empty()) return nullptr;
        auto pic = std::make_shared<BitmapData>(box.w, box.h, true, 0);
        {
            auto surface = detail::surfaceOf(*pic);
            detail::ContextPtr cr(cairo_create(surface.get()));
            Target gt{cr.get(), surface.get(), box.x, box.y, {{0, 0, box.w, box.h}}, true};
            drawContent(n, gt, g0, {});
            drawChildren(n, gt, g0, {}, true);
            cr.reset();
            cairo_surface_flush(surface.get());
        }
        if (auto mask = n.mask()) {
            BitmapData mp(box.w, box.h, true, 0);
            {
                auto surface = detail::surfaceOf(mp);
                detail::ContextPtr cr(cairo_create(surface.get()));
                Target mt{cr.get(), surface.get(), box.x, box.y, {{0, 0, box.w, box.h}}, true};
                Matrix mg = maskDeviceMatrix(n, g0);
                drawMask(*mask, mt, mg);
                cr.reset();
                cairo_surface_flush(surface.get());
            }
            for (int y = 0; y < box.h; ++y) {
                auto* p =
                    reinterpret_cast<uint32_t*>(pic->data() + static_cast<ptrdiff_t>(y) * pic->stride());
                auto* q =
                    reinterpret_cast<const uint32_t*>(mp.data() + static_cast<ptrdiff_t>(y) * mp.stride());
                for (int x = 0; x < box.w; ++x) {
                    uint32_t k = q[x] >> 24, v = p[x];
                    auto s = [k](uint32_t c) { return (c * k + 127) / 255; };
                    p[x] = (s(v >> 24) << 24) | (s((v >> 16) & 0xFF) << 16) | (s((v >> 8) & 0xFF) << 8) |
                           s(v & 0xFF);
                }
            }
        }
        for (const auto& f : n.filters()) {
            auto out = std::make_shared<BitmapData>(box.w, box.h, true, 0);
            f->apply(*pic, *out);
            pic = std::move(out);
        }
        pic->touch();
        return pic;
    }

    void drawGroup(const DisplayObject& n, Target& t, const Matrix& g, const ColorTransform& ct) {
        BlendMode mode = n.blendMode();
        if ((mode == BlendMode::Erase || mode == BlendMode::Alpha) && !t.inLayer) return;
        int ix = static_cast<int>(std::floor(g.tx)), iy = static_cast<int>(std::floor(g.ty));
        Matrix g0 = g;
        g0.tx -= ix;
        g0.ty -= iy;
        uint64_t maskRev = n.mask() ? n.mask()->revision() : 0;
        Matrix maskM = n.mask() ? maskDeviceMatrix(n, g0) : Matrix{};
        std::shared_ptr<BitmapData> pic;
        IRect box;
        Cache* cache = nullptr;
        if (useCache) {
            auto it = caches.find(n.id());
            if (it != caches.end()) {
                Cache& c = it->second;
                if (c.revision == n.revision() && c.linear == g0 && c.maskRevision == maskRev &&
                    c.maskMatrix == maskM && (!c.clipped || (c.ix == ix && c.iy == iy)))
                    cache = &c;
            }
        }
        if (cache) {
            cache->used = frame;
            pic = cache->picture;
            box = {cache->bx, cache->by, pic ? pic->width() : 0, pic ? pic->height() : 0};
        } else {
            bool clipped = false;
            pic = buildGroup(n, g0, ix, iy, box, clipped);
            if (useCache)
                caches[n.id()] =
                    Cache{n.revision(), g0, maskRev, maskM, clipped, ix, iy, pic, box.x, box.y, frame};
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
        detail::blendOnto(t.cr, t.surface, t.clips, *src, db.x - t.ox, db.y - t.oy, mode, alpha);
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
    prepare(stage);
    if (!full && stage.revision() == im.lastStageRevision) return {};
    ++im.frame;
    im.device = {0, 0, w, h};
    im.dirty.clear();
    Matrix sm = stage.matrix();
    ColorTransform sct = Impl::combined(stage, {});
    if (auto* kids = &stage.children())
        for (const auto& c : *kids) im.collect(*c, sm, sct);
    for (auto it = im.records.begin(); it != im.records.end();) {
        if (it->second.seen != im.frame) {
            im.markDirty(it->second.bounds);
            it = im.records.erase(it);
        } else {
            ++it;
        }
    }
    if (full) im.dirty = {im.device};
    mergeRegions(im.dirty);
    std::vector<Rectangle> out;
    if (!im.dirty.empty() && w > 0 && h > 0) {
        auto surface = detail::surfaceOf(frame);
        detail::ContextPtr cr(cairo_create(surface.get()));
        for (const auto& r : im.dirty) cairo_rectangle(cr.get(), r.x, r.y, r.w, r.h);
        cairo_clip(cr.get());
        uint32_t bg = stage.color();
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgb(cr.get(), ((bg >> 16) & 0xFF) / 255.0, ((bg >> 8) & 0xFF) / 255.0,
                             (bg & 0xFF) / 255.0);
        cairo_paint(cr.get());
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_OVER);
        Target t{cr.get(), surface.get(), 0, 0, im.dirty, false};
        for (const auto& c : stage.children()) im.drawNode(*c, t, sm, sct, false);
        cr.reset();
        cairo_surface_flush(surface.get());
        frame.touch();
        for (const auto& r : im.dirty) out.push_back({double(r.x), double(r.y), double(r.w), double(r.h)});
    }
    // Pictures of subtrees that were neither seen nor drawn lately are dropped.
    for (auto it = im.caches.begin(); it != im.caches.end();) {
        if (im.frame - it->second.used > 2)
            it = im.caches.erase(it);
        else
            ++it;
    }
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
    im.device = {0, 0, target.width(), target.height()};
    IRect area = im.device;
    if (clip) area = area.intersect(detail::roundOut(*clip));
    if (area.empty()) return;
    auto* self = const_cast<DisplayObject*>(&object);
    prepare(*self);
    auto surface = detail::surfaceOf(target);
    detail::ContextPtr cr(cairo_create(surface.get()));
    cairo_rectangle(cr.get(), area.x, area.y, area.w, area.h);
    cairo_clip(cr.get());
    Target t{cr.get(), surface.get(), 0, 0, {area}, true};
    // The source's own transform and look are left out, as the runtime's draw does; its children keep theirs.
    ColorTransform c = ct ? *ct : ColorTransform{};
    im.drawContent(object, t, matrix, c);
    im.drawChildren(object, t, matrix, c, false);
    cr.reset();
    cairo_surface_flush(surface.get());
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
