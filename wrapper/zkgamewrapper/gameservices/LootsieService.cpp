/*
 * Turns game events and a repeating timer into award calls on a partner bridge. initialize
 * configures the bridge, reads the award location and builds the timer. Timer ticks, "level_end"
 * states and granted achievements then all go out with that same location_. The superseded_ flag
 * overrides both initialize and toggleTimer where the timer is concerned.
 */
#include "zkgamewrapper/gameservices/LootsieService.h"

#include <cmath>

#include "kmr/lootsieswc/LootsieExtension.h"
#include "rt/core/Listen.h"
#include "rt/core/Timer.h"
#include "rt/core/TimerEvent.h"
#include "zkgamewrapper/ALSettings.h"

namespace brindlecove::zkgamewrapper::gameservices {

LootsieService::LootsieService() : bridge_(std::make_shared<kmr::lootsieswc::LootsieExtension>()) {}

LootsieService::~LootsieService() {
    // Stops the ticking when the service goes away.
    if (timer_) timer_->stop();
}

void LootsieService::initialize() {
    bridge_->init(ALSettings::getSubSetting("lts", "id").value_or(""));
    if (auto loc = ALSettings::getSubSetting("lts", "location")) location_ = *loc;
    double delay = TIMER_DELAY;
    if (auto t = ALSettings::getSubSetting("lts", "timer")) {
        double n = rt::parseIntLoose(*t);
        // A setting of "90000" gives 90000 ms; "0", "-5" or a text without a usable number keeps
        // 120000.
        if (std::isfinite(n) && n > 0) delay = n;
    }
    // A repeated initialize replaces the timer; without this stop the old one could keep awarding
    // next to the new one.
    if (timer_) timer_->stop();
    timer_ = rt::Timer::create(delay, 0);
    rt::listen(*timer_, rt::TimerEvent::TIMER, this, &LootsieService::awardTimer);
    // supersede may come before initialize. The timer is then still created, so timerDelay reports
    // its delay, but it does not run.
    if (!superseded_) timer_->start();
}

void LootsieService::awardTimer() { bridge_->awardAchievement("timer", location_); }

void LootsieService::displayScoreboard(const std::string&) { bridge_->showWebView(); }
void LootsieService::displayAchievements() { bridge_->showWebView(); }
void LootsieService::grantAchievement(const std::string& id) { bridge_->awardAchievement(id, location_); }

void LootsieService::receiveGameState(const std::string& state) {
    if (state == "level_end") bridge_->awardAchievement("levelComplete", location_);
}

void LootsieService::toggleTimer(bool on) {
    if (!timer_ || superseded_) return;
    if (on)
        timer_->start();
    else
        timer_->stop();
}

void LootsieService::supersede() {
    // Nothing resets this flag, so toggleTimer(true) cannot bring the timer back. Awards from
    // "level_end" and grantAchievement do not test it.
    superseded_ = true;
    if (timer_) timer_->stop();
}

double LootsieService::timerDelay() const { return timer_ ? timer_->delay() : 0; }
bool LootsieService::timerRunning() const { return timer_ && timer_->running(); }

}  // namespace brindlecove::zkgamewrapper::gameservices
