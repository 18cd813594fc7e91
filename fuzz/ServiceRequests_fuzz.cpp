// Feeds arbitrary routes and bodies to the service core's request handler: every input
// must get an answer with a status, never a crash or an exception.
//
// Input layout: the route up to the first newline, then the body.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/services/ServiceCore.h"

namespace {
kestrel::services::ServiceCore& core() {
    static std::unique_ptr<kestrel::services::ServiceCore> c = [] {
        char dir[] = "/tmp/kestrel-fuzz-XXXXXX";
        const char* d = mkdtemp(dir);
        return std::make_unique<kestrel::services::ServiceCore>(std::string(d ? d : "/tmp") +
                                                                "/fuzz.db");
    }();
    return *c;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    auto nl = in.find('\n');
    std::string_view route = nl == std::string_view::npos ? in : in.substr(0, nl);
    std::string_view body = nl == std::string_view::npos ? std::string_view() : in.substr(nl + 1);
    auto reply = core().Handle(route, body);
    if (reply.status < 200 || reply.status > 599 || reply.body.empty()) std::abort();
    return 0;
}
