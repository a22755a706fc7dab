#include "product/snapter/SnapterWithoutEditor.h"

#include "product/snapter/Snapter.h"
#include "product/snapter/SnapterBrand.h"
#include "product/snapter/SnapterDescriptor.h"
#include "product/snapter/SnapterParams.h"
#include "product/snapter/SnapterPresets.h"
#include "product/snapter/SnapterRemoteControls.h"

namespace ozr {

// Constant-initialised: kSnapterWithEditor copies it while the module loads.
constinit const kit::ProductDefinition kSnapterWithoutEditor{
    .descriptor = &kSnapterDescriptor,
    .params = kSnapterParams,
    .brand = kSnapterBrand,
    .mode = kit::PluginMode::Effect,
    .mono = true,
    .create = kit::construct<Snapter>,
    .factoryPresets = snapterFactoryPresets,
    .remoteControls = kSnapterRemoteControls,
};

} // namespace ozr
