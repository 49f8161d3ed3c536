#include "zkgamewrapper/gameservices/LootsieService.h"

#include <cmath>

#include "kmr/lootsieswc/LootsieExtension.h"
#include "rt/core/Timer.h"
#include "rt/core/Runtime.h"
#include "zkgamewrapper/ALSettings.h"

namespace brindlecove::zkgamewrapper::gameservices {

LootsieService::LootsieService() : bridge_(std::make_shared<kmr::lootsieswc::LootsieExtension>()) {}

LootsieService::~LootsieService() {
    if (timer_) timer_->stop();
}

void LootsieService::initialize() {
    bridge_->init(ALSettings::getSubSetting("lts", "id").value_or(""));
    if (auto loc = ALSettings::getSubSetting("lts", "location")) location_ = *loc;
    double delay = TIMER_DELAY;
    if (auto t = ALSettings::getSubSetting("lts", "timer")) {
        double n = rt::parseIntLoose(*t);
        if (std::isfinite(n) && n > 0) delay = n;
    }
    if (timer_) timer_->stop();
    timer_ = rt::Timer::create(delay, 0);
    std::weak_ptr<LootsieService> weak = weak_from_this();
    timer_->addEventListener("timer", [weak](rt::Event&) {
        if (auto self = weak.lock()) self->bridge_->awardAchievement("timer", self->location_);
    });
    timer_->start();
}

void LootsieService::grantAchievement(const std::string& id) { bridge_->awardAchievement(id, location_); }

void LootsieService::toggleTimer(bool on) {
    if (!timer_) return;
    if (on)
        timer_->start();
    else
        timer_->stop();
}

double LootsieService::timerDelay() const { return timer_ ? timer_->delay() : 0; }
bool LootsieService::timerRunning() const { return timer_ && timer_->running(); }

}  // namespace brindlecove::zkgamewrapper::gameservices
