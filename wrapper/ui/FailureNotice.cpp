/*
 * Builds a wrapped text field, adds it to the stage and returns it, so that the caller can change
 * or remove it later.
 */
#include "ui/FailureNotice.h"

#include "rt/display/Stage.h"
#include "rt/text/TextField.h"
#include "rt/text/TextFormat.h"

namespace brindlecove::ui {

std::shared_ptr<rt::TextField> showFailureNotice(rt::Stage& stage, const std::string& text) {
    auto notice = rt::TextField::create();
    notice->setSelectable(false);
    notice->setMultiline(true);
    notice->setWordWrap(true);
    rt::TextFormat format("Arial", 20, 0xFFFFFF);
    format.align = rt::TextFormatAlign::Center;
    notice->setDefaultTextFormat(format);
    notice->setWidth(stage.stageWidth() - 40);
    notice->setText(text);
    notice->setHeight(120);
    notice->setX(20);
    // Half the height of 120 centres the field: a stage 1024 high puts it from 452 to 572.
    notice->setY(stage.stageHeight() / 2.0 - 60);
    stage.addChild(notice);
    return notice;
}

}  // namespace brindlecove::ui
