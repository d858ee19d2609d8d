#include "runtime/runtime.h"

namespace mavlix::runtime {

Task<> Runtime::on(SetClipPipeline) { co_return; }
Task<> Runtime::on(ClipForButton) { co_return; }
Task<> Runtime::on(ClipForPort) { co_return; }

Task<> Runtime::on(CountClipJobs message) {
    message.reply.try_send(0);
    co_return;
}

}  // namespace mavlix::runtime
