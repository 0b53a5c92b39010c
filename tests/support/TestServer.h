// A real HTTP server on a free loopback port for tests (cpp-httplib).
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "support/Frames.h"

namespace testsupport {

class TestServer {
public:
    TestServer() {
        // One request per connection, so that stopping never waits for an idle keep-alive connection.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TestServer() {
        release = true;
        server_.stop();
        thread_.join();
    }
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    httplib::Server& server() { return server_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    /// Handlers that stall check this and give up once the test ends.
    std::atomic<bool> release{false};
    /// Blocks a handler until the test ends (a server that never answers).
    void stall() {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace testsupport
