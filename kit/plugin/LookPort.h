#pragma once
#include <cstdint>
#include <string_view>

#include "kit/clapapi/ClapApi.h"
#include "kit/brand/Brand.h"

namespace kit {

namespace ui {
class WidgetRoot;
}

// The product's look and words, and its own widgets. Main thread only.
class LookPort {
public:
    virtual ~LookPort() = default;

    virtual const clap_plugin_descriptor* descriptor() const = 0;
    virtual std::string_view helpText() const = 0;
    // The maker's texts, the palette and the mark.
    virtual const Brand& brand() const = 0;
    // The product's widgets; built again whenever the layout key changes.
    virtual void buildEditor(ui::WidgetRoot& root) = 0;
    virtual std::int32_t editorLayoutKey() const = 0;
};

} // namespace kit
