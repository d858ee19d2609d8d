#pragma once

#include "runtime/camera_hooks.h"
#include "runtime/groups/proc_registry.h"
#include "runtime/outputs.h"
#include "runtime/runtime_config.h"
#include "runtime/runtime_handle.h"

namespace mavlix::runtime {

/// What the runtime shares with the tasks that it starts. They all run on its strand, so none of this has a lock.
struct RuntimeContext {
    const Logger& log() const { return outputs.log(); }

    Executor strand;
    RuntimeConfig config;
    CameraHooks& hooks;
    Outputs& outputs;
    RuntimeHandle handle;  ///< where the tasks report
    ProcRegistry registry{outputs};
};

}  // namespace mavlix::runtime
