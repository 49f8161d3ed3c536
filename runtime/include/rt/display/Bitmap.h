// Shows a BitmapData; many bitmaps may share one picture.
#pragma once

#include <memory>
#include <string>

#include "rt/display/BitmapData.h"
#include "rt/display/DisplayObject.h"

namespace rt {

enum class PixelSnapping { Never, Auto, Always };

///   auto pic = std::make_shared<rt::Bitmap>(rt::BitmapData::load(path));
///   pic->setSmoothing(true);
class Bitmap : public DisplayObject {
public:
    explicit Bitmap(std::shared_ptr<BitmapData> data = nullptr, PixelSnapping snapping = PixelSnapping::Auto,
                    bool smoothing = false);
    std::string className() const override { return "Bitmap"; }

    const std::shared_ptr<BitmapData>& bitmapData() const { return data_; }
    void setBitmapData(std::shared_ptr<BitmapData> data);
    bool smoothing() const { return smoothing_; }
    /// The names this class answers to by name (shared by all its objects).
    static const BindingTable& bindings();
    void setSmoothing(bool v);
    PixelSnapping pixelSnapping() const { return snapping_; }
    void setPixelSnapping(PixelSnapping s);

    Rectangle contentBounds() const override;
    /// Bitmaps are tested by their rectangle, with or without shapeFlag, as the classic runtime does.
    bool hitTestContent(Point local, bool shapeFlag) const override;
    void renderContent(RenderContext& ctx) const override;
    bool contentOpaque() const override;
    bool contentTakesAlpha() const override { return true; }
    void prepareRender() override;

private:
    std::shared_ptr<BitmapData> data_;
    uint64_t seenRevision_ = 0;
    PixelSnapping snapping_;
    bool smoothing_;
};

using BitmapPtr = std::shared_ptr<Bitmap>;

}  // namespace rt
