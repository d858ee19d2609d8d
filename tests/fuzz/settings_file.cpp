/*
 * Writes the input as a settings file and loads it: the values must be an object, and a file
 * reported as corrupt must be kept byte for byte where it was moved. Values that were read must
 * also survive being saved and loaded again under the same key.
 */
#include "store/settings_file.h"

#include "fuzz.h"
#include "host/files.h"
#include "store/store_cipher.h"
#include "support/scratch_dir.h"

#include <cassert>

namespace mavlix {

void fuzz::check(std::string_view input) {
    using namespace store;

    // Deriving a key is slow by design, so only what looks encrypted meets one.
    const std::string key = input.find(':', store_iv_size) == store_iv_size ? "key" : "";
    const test::ScratchDir folder;
    const auto path = folder / "config.json";
    host::write_file(path, input).value();

    SettingsFile file{path, key};
    const auto [values, notes] = file.load();
    assert(values.is_object());
    for (const auto& note : notes)
        if (const auto* corrupt = std::get_if<outcome::Corrupt>(&note))
            assert(host::read_file(corrupt->moved_to) == input && "what cannot be read is kept");

    // With no values there is nothing to save and compare.
    if (values.empty()) return;
    file.save(pretty_json_text(values)).value();
    assert(SettingsFile(path, key).load().values == values);
}

}  // namespace mavlix
