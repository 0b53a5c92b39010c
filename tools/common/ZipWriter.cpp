// libzip archives written to a file or memory, and read back.
#include "common/ZipWriter.h"

#include <zip.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace bake {

namespace {

// Builds zip archives in memory with libzip and reads them back. Members are collected first and
// only turned into an archive when its bytes are asked for; writing to a file takes those same
// bytes and moves them into place through a temporary file. Media formats that are already
// compressed are stored, other members deflated. Reading goes the other way, and the file version
// hands its data to the in-memory one.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Fixed modification time (2020-01-01) so that rebuilding unchanged content gives identical archives.
constexpr time_t kMemberTime = 1577836800;

// libzip neither copies nor frees the bytes given here and reads them only in zip_close, so they
// must stay alive and unchanged until then.
void fill(zip_t* archive, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (!source) throw std::runtime_error(std::string("zip: ") + zip_strerror(archive));
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // zip_file_add takes over the source only when it succeeds; after a failure it must be
        // freed here.
        zip_source_free(source);
        throw std::runtime_error("zip: cannot add " + name + ": " + zip_strerror(archive));
    }
    const auto i = static_cast<zip_uint64_t>(index);
    // The level 9, the strongest, matters only for deflated members.
    zip_set_file_compression(archive, i, isStoredMember(name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
    zip_file_set_mtime(archive, i, kMemberTime, 0);
}

}  // namespace

bool isStoredMember(const std::string& name) {
    const std::string n = lower(name);
    return endsWith(n, ".png") || endsWith(n, ".webp") || endsWith(n, ".jpg") || endsWith(n, ".jpeg") ||
           endsWith(n, ".mp3");
}

void ZipWriter::add(const std::string& name, std::vector<std::uint8_t> bytes) {
    // Names are compared exactly, so two that differ only in case are both accepted.
    if (std::any_of(members_.begin(), members_.end(), [&](const Member& m) { return m.name == name; })) {
        throw std::runtime_error("zip: member " + name + " added twice");
    }
    members_.push_back({name, std::move(bytes)});
}

void ZipWriter::add(const std::string& name, const std::string& text) {
    add(name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::vector<std::uint8_t> ZipWriter::bytes() const {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target) throw std::runtime_error(std::string("zip: ") + zip_error_strerror(&error));
    // Closing or discarding the archive gives up one reference to the target. The extra one kept
    // here lets the finished bytes be read afterwards.
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(target);
        throw std::runtime_error(std::string("zip: ") + zip_error_strerror(&error));
    }
    try {
        // Only registers the members; the compression happens in zip_close.
        for (const Member& m : members_) fill(archive, m.name, m.bytes);
    } catch (...) {
        zip_discard(archive);
        zip_source_free(target);
        throw;
    }
    if (zip_close(archive) != 0) {
        // The message is copied first because its text belongs to the archive, which a failed
        // zip_close leaves open and the next line discards.
        std::string message = std::string("zip: ") + zip_strerror(archive);
        zip_discard(archive);
        zip_source_free(target);
        throw std::runtime_error(message);
    }
    std::vector<std::uint8_t> out;
    zip_stat_t st;
    if (zip_source_stat(target, &st) == 0 && zip_source_open(target) == 0) {
        out.resize(st.size);
        const zip_int64_t n = zip_source_read(target, out.data(), st.size);
        zip_source_close(target);
        // Trims to what was read. A failed read gives an empty vector instead of an exception,
        // which write() reports as an error.
        out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    zip_source_free(target);
    return out;
}

void ZipWriter::write(const std::filesystem::path& file) const {
    const std::vector<std::uint8_t> data = bytes();
    if (data.empty()) throw std::runtime_error(file.string() + ": zip could not be written");
    // A bare file name has an empty parent path, which create_directories would not accept as a
    // folder, so the current folder stands in.
    std::filesystem::create_directories(file.parent_path().empty() ? "." : file.parent_path());
    const std::filesystem::path temp = file.string() + ".part";
    {
        // The data goes to a neighbouring ".part" file, so an existing archive stays whole while
        // this is written. The block closes the stream before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        if (!out) throw std::runtime_error(temp.string() + ": cannot be written");
    }
    std::filesystem::rename(temp, file);
}

// The archive reads straight from the caller's bytes, which must outlive the call; the returned
// members hold their own copies.
std::vector<ZipMember> readZip(std::span<const std::uint8_t> bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) throw std::runtime_error(std::string("zip: ") + zip_error_strerror(&error));
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        zip_source_free(source);
        throw std::runtime_error(std::string("not a zip archive: ") + zip_error_strerror(&error));
    }
    std::vector<ZipMember> members;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st);
        ZipMember m{st.name, std::vector<std::uint8_t>(st.size), st.comp_method == ZIP_CM_STORE};
        zip_file_t* f = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        // The -1 marks a member that cannot be opened, so the one comparison with the expected
        // size below catches both that and a short read. An empty member passes with 0.
        const zip_int64_t n = f ? zip_fread(f, m.bytes.data(), st.size) : -1;
        if (f) zip_fclose(f);
        if (n != static_cast<zip_int64_t>(st.size)) {
            zip_discard(archive);
            throw std::runtime_error(std::string("zip: member ") + st.name + " cannot be read");
        }
        members.push_back(std::move(m));
    }
    // Nothing was changed, so the archive is released without writing.
    zip_discard(archive);
    return members;
}

std::vector<ZipMember> readZip(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    const std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
    try {
        return readZip(data);
    } catch (const std::runtime_error& e) {
        // Puts the file name in front, as the in-memory reader does not know it.
        throw std::runtime_error(file.string() + ": " + e.what());
    }
}

}  // namespace bake
