// A program that links Snapter's signal path alone; the drawing check inspects it.
#include <cstdio>

#include "product/snapter/ShaperState.h"

int main() {
    ozr::ShaperState shaper;
    ozr::prepareShaper(shaper, 48000.0);
    ozr::setShaperSpeed(shaper, 0.33f);
    ozr::resetShaper(shaper, true);
    std::printf("%g\n", static_cast<double>(ozr::envelopeRatioDb(0.5f, 0.25f)));
    return 0;
}
