#include "kit/widgets/controls/KeyRow.h"

#include <algorithm>

#include "kit/ui/Colours.h"
#include "kit/ui/Draw.h"
#include "kit/ui/TextStyle.h"

namespace kit::ui {

KeyRow::KeyRow(ParameterPort& parameters, Rect rect, std::vector<Key> keys)
    : Widget(rect), parameters_(parameters), keys_(std::move(keys)) {}

bool KeyRow::isHighlighted(std::size_t) const { return false; }

// Every key shows its own parameter, wherever the pointer is.
bool KeyRow::showsParameter(std::uint32_t id) const {
    for (const Key& k : keys_)
        if (k.spec->id == id) return true;
    return false;
}

std::vector<Rect> KeyRow::defaultRects() const {
    const Rect& r = rect();
    const auto n = static_cast<float>(keys_.size());
    const float width = (r.width - (n - 1.0f) * kGap) / n;
    std::vector<Rect> rects;
    for (std::size_t i = 0; i < keys_.size(); ++i)
        rects.push_back({r.x + static_cast<float>(i) * (width + kGap), r.y, width, r.height});
    return rects;
}

std::vector<Rect> KeyRow::keyRects() const {
    return drawnRects_.size() == keys_.size() ? drawnRects_ : defaultRects();
}

std::size_t KeyRow::keyIndexAt(Point pos) const {
    const std::vector<Rect> rects = keyRects();
    std::size_t i = 0;
    while (i + 1 < rects.size() && pos.x > rects[i].x + rects[i].width + kGap / 2.0f) ++i;
    return i;
}

void KeyRow::hover(Point pos) { hoverPoint_ = pos; }

void KeyRow::press(Point pos, bool) {
    lastPress_ = pos;
    if (keys_.empty()) return;
    const std::size_t i = keyIndexAt(pos);
    if (keyRects()[i].contains(pos)) clickKey(i);
}

void KeyRow::doubleClick() { press(lastPress_, false); }

HelpText KeyRow::help() const {
    if (keys_.empty()) return {};
    const ParamSpec& s = *keys_[keyIndexAt(hoverPoint_)].spec;
    return {std::string(s.name), std::string(s.help), true};
}

ParamBinding KeyRow::boundParameter() const {
    if (keys_.empty()) return {};
    return {keys_[keyIndexAt(hoverPoint_)].spec->id, true};
}

void KeyRow::layOut(NVGcontext* vg) {
    const auto n = static_cast<float>(keys_.size());
    std::vector<float> captions;
    float wide = 0.0f;
    float stacked = 0.0f;
    for (const Key& k : keys_) {
        const float t = captionWidth(vg, k.caption);
        captions.push_back(t);
        wide += t + 30.0f;
        stacked += std::max(t, 8.0f) + 16.0f;
    }
    const float available = rect().width - (n - 1.0f) * kGap;
    compact_ = wide > available;
    const float needed = compact_ ? stacked : wide;
    drawnRects_ = defaultRects();
    if (available < needed) return;
    // The spare width goes to every key alike.
    const float extra = (available - needed) / n;
    float x = rect().x;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        const float content = compact_ ? std::max(captions[i], 8.0f) : captions[i] + 14.0f;
        drawnRects_[i].x = x;
        drawnRects_[i].width = content + 16.0f + extra;
        x += drawnRects_[i].width + kGap;
    }
}

void KeyRow::draw(NVGcontext* vg) {
    if (keys_.empty()) return;
    layOut(vg);
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        const Rect& k = drawnRects_[i];
        const bool lit = isHighlighted(i) || (hovered() && k.contains(hoverPoint_));
        const bool on = isOn(i);
        drawKeyCap(vg, k, colour(lit ? kKeyHover : kKeyFace));
        const NVGcolor text = colour(lit || on ? kTextBright : kTextDim);
        const Rect f = rowRect(k);
        if (compact_) {
            drawIndicator(vg, {f.x + f.width / 2.0f, f.y + 0.3f * f.height}, on);
            drawCaption(vg, f.x + f.width / 2.0f, f.y + 0.7f * f.height, keys_[i].caption, text,
                        kAlignCentre + kAlignMiddle);
        } else {
            drawIndicator(vg, {f.x + 12.0f, f.y + f.height / 2.0f}, on);
            drawCaption(vg, (f.x + 22.0f + f.x + f.width - 8.0f) / 2.0f, f.y + f.height / 2.0f, keys_[i].caption, text,
                        kAlignCentre + kAlignMiddle);
        }
    }
}

} // namespace kit::ui
