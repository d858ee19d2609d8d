#include "core/telemetry/sample.h"

#include <functional>
#include <set>

namespace mavlix::core {
namespace {

template <class Figure>
Json column(const Samples& samples, Figure figure) {
    auto values = Json::array();
    for (const auto& sample : samples) values.push_back(json_or_null(std::optional{std::invoke(figure, sample)}));
    return values;
}

Json role_columns(const Samples& samples, const std::string& role) {
    const auto of = [&](auto figure) {
        return column(samples, [&](const Sample& sample) {
            return (sample.roles.contains(role) ? sample.roles.at(role) : RoleSample{}).*figure;
        });
    };
    return {{"cpu", of(&RoleSample::cpu)}, {"rss", of(&RoleSample::rss)}, {"n", of(&RoleSample::n)}};
}

}  // namespace

Json telemetry_json(const Samples& samples) {
    std::set<std::string> roles;
    for (const auto& sample : samples)
        for (const auto& [role, figures] : sample.roles) roles.insert(role);
    auto processes = Json::object();
    for (const auto& role : roles) processes[role] = role_columns(samples, role);

    return {{"schema", 1},
            {"intervalS", sample_period.count()},
            {"at", column(samples, &Sample::at)},
            {"cpu", column(samples, &Sample::cpu)},
            {"memUsed", column(samples, &Sample::mem_used)},
            {"diskFree", column(samples, &Sample::disk_free)},
            {"proc", std::move(processes)}};
}

}  // namespace mavlix::core
