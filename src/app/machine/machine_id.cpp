/*
 * Returns the station's id from a JSON file, or makes a random one and tries to save it when the
 * file yields no usable id.
 */
#include "app/machine/machine_id.h"

#include "base/json.h"
#include "base/uuid.h"
#include "host/files.h"

namespace mavlix::app {
namespace {

bool is_machine_id(std::string_view text) {
    // Checks length and alphabet, not the places of the hyphens. Upper and lower case both pass.
    return text.size() == 36 && text.find_first_not_of("0123456789abcdefABCDEF-") == std::string_view::npos;
}

}  // namespace

std::string load_machine_id(const std::filesystem::path& user_data_dir) {
    const auto path = user_data_dir / "machine.json";
    const auto stored = parse_json(host::read_file(path).value_or("")).value_or(nullptr);
    if (auto id = json_field_text(stored, "machineId"); is_machine_id(id)) return id;

    // An id that cannot be kept still serves for this run.
    auto id = random_uuid();
    std::ignore = host::write_file_atomically(path, json_text({{"machineId", id}}));
    return id;
}

}  // namespace mavlix::app
