#include "host/files.h"

#include "host/program.h"

#include <algorithm>
#include <fstream>

namespace mavlix::host {
namespace fs = std::filesystem;
namespace {

IoResult<File> create_with(const fs::path& path, std::string_view content, File::Mode mode) {
    if (const auto made = host::create_directories(path.parent_path()); !made) return std::unexpected{made.error()};
    auto file = File::open(path, mode);
    if (!file) return file;
    if (const auto written = file->write(content); !written) return std::unexpected{written.error()};
    return file;
}

IoResult<> flushed(IoResult<File> file) {
    if (!file) return std::unexpected{file.error()};
    return file->flush_to_disk();
}

}  // namespace

IoResult<std::string> read_file(const fs::path& path, std::size_t limit) {
    constexpr std::size_t step = 64 * 1024;
    auto file = File::open(path, File::Mode::Read);
    if (!file) return std::unexpected{file.error()};

    std::string content;
    while (content.size() < limit) {
        const auto held = content.size();
        content.resize(held + std::min(step, limit - held));
        const auto count = file->read_some(content.data() + held, content.size() - held);
        if (!count) return std::unexpected{count.error()};
        content.resize(held + *count);
        if (*count == 0) break;
    }
    return content;
}

IoResult<std::string> read_file_tail(const fs::path& path, std::size_t limit) {
    std::ifstream file{path, std::ios::binary | std::ios::ate};
    if (!file) return std::unexpected{std::make_error_code(std::errc::no_such_file_or_directory)};
    const auto size = static_cast<std::uint64_t>(std::max<std::streamoff>(file.tellg(), 0));
    const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(size, limit));
    std::string content(length, '\0');
    file.seekg(static_cast<std::streamoff>(size - length));
    file.read(content.data(), static_cast<std::streamsize>(length));
    content.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return content;
}

IoResult<> create_directories(const fs::path& directory) {
    std::error_code error;
    if (!directory.empty()) fs::create_directories(directory, error);
    if (error) return std::unexpected{error};
    return {};
}

IoResult<> write_file(const fs::path& path, std::string_view content) {
    if (const auto file = create_with(path, content, File::Mode::Create); !file) return std::unexpected{file.error()};
    return {};
}

IoResult<> write_file_atomically(const fs::path& path, std::string_view content, File::Mode mode) {
    auto temporary = path;
    temporary += fmt::format(".tmp-{}", process_id());

    auto outcome = flushed(create_with(temporary, content, mode));
    if (outcome) outcome = rename_durably(temporary, path);
    if (std::error_code already_gone; !outcome) fs::remove(temporary, already_gone);
    return outcome;
}

IoResult<> flush_file(const fs::path& path) {
    if (auto content = flushed(File::open(path, File::Mode::Update)); !content) return content;
    return flush_directory(path.parent_path());
}

std::vector<fs::directory_entry> list_directory(const fs::path& directory) {
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    for (fs::directory_iterator entry{directory, error}; !error && entry != fs::directory_iterator{};
         entry.increment(error))
        entries.push_back(*entry);
    return entries;
}

std::vector<fs::path> walk_files(const fs::path& directory) {
    std::vector<fs::path> files;
    for (const auto& entry : list_directory(directory)) {
        if (is_link(entry.path())) continue;
        std::error_code unreadable;
        if (entry.is_regular_file(unreadable)) files.push_back(entry.path());
        if (entry.is_directory(unreadable)) std::ranges::move(walk_files(entry.path()), std::back_inserter(files));
    }
    return files;
}

std::uint64_t dir_size(const fs::path& directory) {
    std::uint64_t total = 0;
    for (const auto& file : walk_files(directory)) {
        std::error_code gone;
        if (const auto size = fs::file_size(file, gone); !gone) total += size;
    }
    return total;
}

}  // namespace mavlix::host
