// photolink: the desktop end of the game's debug photo link. Listens on a loopback port for the game,
// sends it the "photo" command (on --request when it connects, and for every line typed on standard input)
// and writes each photo it sends back to OUT/<application id>-<n>.png.
//
// Frames both ways: a 16-bit type, a 32-bit length, the body (big-endian). Type 1 (to the game): the
// command as a UTF string (16-bit byte count, UTF-8). Type 2 (from the game): the application id as a UTF
// string, then a PNG file.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t MAX_BODY = 64u << 20;  // a photo is far smaller; refuse to buffer more
constexpr std::uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct Options {
    int port = 52001;
    std::string out = ".";
    std::string portFile;
    bool request = false;
    int count = 0;      // exit after this many photos (0: run until interrupted)
    int timeoutMs = 0;  // fail when not done by then (0: no limit)
};

Bytes commandFrame(const std::string& command) {
    Bytes f = {0, 1};
    const std::uint32_t length = static_cast<std::uint32_t>(command.size() + 2);
    for (int shift = 24; shift >= 0; shift -= 8) f.push_back(std::uint8_t(length >> shift));
    f.push_back(std::uint8_t(command.size() >> 8));
    f.push_back(std::uint8_t(command.size()));
    f.insert(f.end(), command.begin(), command.end());
    return f;
}

bool sendAll(int fd, const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The id as a file name: letters, digits, '.', '-' and '_' kept, anything else (a path separator) '_'.
std::string safeName(const std::string& id) {
    std::string s;
    for (char c : id)
        s += (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_') ? c : '_';
    if (s.empty() || s.front() == '.') s = "_" + s;
    return s;
}

// Reads frames out of what has arrived; returns false on a broken frame (the connection is dropped then).
class FrameReader {
public:
    bool feed(const std::uint8_t* data, std::size_t n) {
        buffer_.insert(buffer_.end(), data, data + n);
        return true;
    }
    // The next whole frame, if any: its type and body. Sets `broken` for an oversized frame.
    bool next(std::uint16_t& type, Bytes& body, bool& broken) {
        broken = false;
        if (buffer_.size() < 6) return false;
        type = std::uint16_t(buffer_[0] << 8 | buffer_[1]);
        const std::uint32_t length = std::uint32_t(buffer_[2]) << 24 | std::uint32_t(buffer_[3]) << 16 |
                                     std::uint32_t(buffer_[4]) << 8 | buffer_[5];
        if (length > MAX_BODY) {
            broken = true;
            return false;
        }
        if (buffer_.size() < 6 + std::size_t(length)) return false;
        body.assign(buffer_.begin() + 6, buffer_.begin() + 6 + long(length));
        buffer_.erase(buffer_.begin(), buffer_.begin() + 6 + long(length));
        return true;
    }
    void clear() { buffer_.clear(); }

private:
    Bytes buffer_;
};

class Tool {
public:
    explicit Tool(Options o) : opt_(std::move(o)) {}

    int run() {
        if (!listen()) return 1;
        const auto start = std::chrono::steady_clock::now();
        bool stdinOpen = true;
        std::string typed;
        while (opt_.count == 0 || saved_ < opt_.count) {
            if (opt_.timeoutMs > 0 &&
                std::chrono::steady_clock::now() - start > std::chrono::milliseconds(opt_.timeoutMs)) {
                std::fprintf(stderr, "photolink: timed out with %d of %d photos\n", saved_, opt_.count);
                return 1;
            }
            std::vector<pollfd> fds = {{listener_, POLLIN, 0}};
            if (conn_ >= 0) fds.push_back({conn_, POLLIN, 0});
            if (stdinOpen) fds.push_back({STDIN_FILENO, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 100) < 0) continue;
            for (const pollfd& p : fds) {
                if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
                if (p.fd == listener_)
                    accept();
                else if (p.fd == conn_)
                    receive();
                else if (p.fd == STDIN_FILENO)
                    stdinOpen = readStdin(typed);
            }
        }
        return 0;
    }

private:
    bool listen() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // the game only connects to its own device
        a.sin_port = htons(static_cast<std::uint16_t>(opt_.port));
        socklen_t len = sizeof a;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(listener_, 4) != 0) {
            std::fprintf(stderr, "photolink: cannot listen on 127.0.0.1:%d\n", opt_.port);
            return false;
        }
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        const int port = ntohs(a.sin_port);
        std::printf("photolink: listening on 127.0.0.1:%d\n", port);
        std::fflush(stdout);
        if (!opt_.portFile.empty()) {
            const fs::path tmp = opt_.portFile + ".tmp";
            std::ofstream(tmp) << port << "\n";
            fs::rename(tmp, opt_.portFile);
        }
        return true;
    }

    void accept() {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        if (conn_ >= 0) {  // one game at a time
            ::close(fd);
            return;
        }
        conn_ = fd;
        reader_.clear();
        std::printf("photolink: game connected\n");
        std::fflush(stdout);
        if (opt_.request) requestPhoto();
    }

    void requestPhoto() {
        if (conn_ < 0) {
            std::printf("photolink: no game connected\n");
        } else if (!sendAll(conn_, commandFrame("photo"))) {
            drop("send failed");
        } else {
            std::printf("photolink: photo requested\n");
        }
        std::fflush(stdout);
    }

    bool readStdin(std::string& typed) {
        char chunk[256];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) return false;
        typed.append(chunk, std::size_t(n));
        for (std::size_t nl; (nl = typed.find('\n')) != std::string::npos; typed.erase(0, nl + 1))
            requestPhoto();
        return true;
    }

    void drop(const char* why) {
        std::printf("photolink: game disconnected (%s)\n", why);
        std::fflush(stdout);
        ::close(conn_);
        conn_ = -1;
        reader_.clear();
    }

    void receive() {
        std::uint8_t chunk[65536];
        const ssize_t n = ::recv(conn_, chunk, sizeof chunk, 0);
        if (n <= 0) {
            drop(n == 0 ? "closed" : "read failed");
            return;
        }
        reader_.feed(chunk, std::size_t(n));
        std::uint16_t type;
        Bytes body;
        bool broken = false;
        while (reader_.next(type, body, broken))
            if (type == 2) savePhoto(body);
        if (broken) drop("frame too large");
    }

    void savePhoto(const Bytes& body) {
        if (body.size() < 2) return;
        const std::size_t idLength = std::size_t(body[0] << 8 | body[1]);
        if (body.size() < 2 + idLength + sizeof PNG_SIGNATURE ||
            !std::equal(std::begin(PNG_SIGNATURE), std::end(PNG_SIGNATURE),
                        body.begin() + 2 + long(idLength))) {
            std::printf("photolink: ignored a photo frame that holds no PNG\n");
            return;
        }
        const std::string id(body.begin() + 2, body.begin() + 2 + long(idLength));
        std::error_code ec;
        fs::create_directories(opt_.out, ec);
        const fs::path file = fs::path(opt_.out) / (safeName(id) + "-" + std::to_string(++saved_) + ".png");
        std::ofstream f(file, std::ios::binary);
        f.write(reinterpret_cast<const char*>(body.data() + 2 + idLength), long(body.size() - 2 - idLength));
        f.close();
        std::printf("photolink: saved %s (application id %s, %zu bytes)\n", file.c_str(), id.c_str(),
                    body.size() - 2 - idLength);
        std::fflush(stdout);
        if (!f) {
            std::fprintf(stderr, "photolink: cannot write %s\n", file.c_str());
            --saved_;
        }
    }

    Options opt_;
    int listener_ = -1, conn_ = -1;
    int saved_ = 0;
    FrameReader reader_;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App cli{"photolink: takes photos of a running debug build of the game over its photo link"};
    cli.add_option("--port", o.port, "loopback port to listen on (0: any free one)")
        ->check(CLI::Range(0, 65535));
    cli.add_option("--out", o.out, "folder for the photos (default: the current one)");
    cli.add_option("--port-file", o.portFile, "write the port listened on to this file");
    cli.add_flag("--request", o.request, "ask for a photo as soon as the game connects");
    cli.add_option("--count", o.count, "exit after this many photos")->check(CLI::NonNegativeNumber);
    cli.add_option("--timeout", o.timeoutMs, "fail after this many milliseconds")
        ->check(CLI::NonNegativeNumber);
    CLI11_PARSE(cli, argc, argv);
    return Tool(o).run();
}
