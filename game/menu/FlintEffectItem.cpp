/*
 * Builds one particle effect when the item is created and stops it when the item is disposed of.
 * The effect's name picks one of three builders. Each builder adds a renderer as a child, keeps it
 * in renderer_, places its emitters and starts them. The emitters are kept as members so that
 * dispose can reach them later.
 */
#include "menu/FlintEffectItem.h"

#include "menu/ParticleEffects.h"
#include "rt/core/Log.h"
#include "rt/particles/Renderer.h"

namespace wrenfold::menu {

namespace {

constexpr double kSnowRunAheadSeconds = 10;
constexpr double kCanvasSize = 400;

}  // namespace

void FlintEffectItem::create() {
    MenuItemBase::create();
    std::string name = myData_.attr("effectName");
    // Names must match exactly; any other name, an empty one included, leaves the renderer and all
    // emitters null.
    if (name == "snow")
        addSnow();
    else if (name == "smoke")
        addSmoke();
    else if (name == "fire")
        addFire();
    else
        rt::logInfo("FlintEffectItem", "no effect named \"" + name + "\"; the item shows no particles");
}

void FlintEffectItem::addSnow() {
    // The canvas covers the snow's whole area, the margin where dots leave included.
    auto renderer = rt::particles::BitmapRenderer::create({-10, -10, 680, 480});
    addChild(renderer);
    renderer_ = renderer;
    emitter_ = std::make_shared<Snowfall>();
    renderer->addEmitter(emitter_);
    emitter_->start();
    // The snow already covers its area when the menu is first seen.
    emitter_->runAhead(kSnowRunAheadSeconds);
}

void FlintEffectItem::addSmoke() {
    auto renderer = rt::particles::BitmapRenderer::create({0, 0, kCanvasSize, kCanvasSize});
    addChild(renderer);
    renderer_ = renderer;
    smoke_ = std::make_shared<Smoke>();
    // The position is in the pixels of the 400 by 400 canvas, as are those of the fires.
    smoke_->setX(280);
    smoke_->setY(189);
    renderer->addEmitter(smoke_);
    smoke_->start();
}

void FlintEffectItem::addFire() {
    auto renderer = rt::particles::BitmapRenderer::create({0, 0, kCanvasSize, kCanvasSize});
    addChild(renderer);
    renderer_ = renderer;
    const rt::Point places[] = {{243, 293}, {268, 295}, {291, 294}, {312, 294}};
    // Pointers to the members let one loop fill all four; the order matches places, so fire_ is
    // the leftmost.
    std::shared_ptr<rt::particles::Emitter>* fires[] = {&fire_, &fire2_, &fire3_, &fire4_};
    for (int i = 0; i < 4; ++i) {
        *fires[i] = std::make_shared<Fire>();
        (*fires[i])->setX(places[i].x);
        (*fires[i])->setY(places[i].y);
        renderer->addEmitter(*fires[i]);
        (*fires[i])->start();
    }
}

// Only the chosen effect's emitters are set, so the null ones are skipped. They are stopped before
// the base class takes the item down.
void FlintEffectItem::dispose() {
    // A screen that is gone keeps no particles running.
    for (const auto& e : {emitter_, smoke_, fire_, fire2_, fire3_, fire4_})
        if (e) e->stop();
    MenuItemBase::dispose();
}

}  // namespace wrenfold::menu
