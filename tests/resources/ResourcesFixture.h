// Shared set-up of the resource tests: a fresh application folder, an empty resource manager and parser,
// a record of the manager's failure notifications, and helpers that make fixture files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "resources/ResLoader.h"
#include "resources/ResManager.h"
#include "resources/qdrx/QdrParser.h"
#include "runtime/Console.h"
#include "runtime/Files.h"
#include "runtime/ImageCodec.h"
#include "support/Frames.h"

namespace testsupport {

// Base class for tests that touch the manager and the parser. Both keep static state, so they are
// emptied before and after each test. The console hook and the failure listener capture `this`, so
// TearDown has to remove them before the fixture object is destroyed.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id separates test programs running at the same time, and the counter
        // separates tests within one: the second test of process 4242 uses dressup-res-4242-1.
        appDir = std::filesystem::temp_directory_path() /
                 ("dressup-res-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids are reused, so a folder left by an earlier run may carry the same name.
        std::filesystem::remove_all(appDir);
        std::filesystem::create_directories(appDir);
        runtime::Files::setAppDir(appDir);
        runtime::setConsoleEcho(false);
        consoleHook = runtime::addConsoleHook([this](const std::string& line) { console.push_back(line); });
        dressup::ResManager::clear();
        dressup::QdrParser::reset();
        failureListener = dressup::ResManager::notifications().addEventListener(
            dressup::ResManager::RESOURCE_FAILED,
            [this](runtime::Event& e) { failures.push_back(e.dataAs<std::string>()); });
    }

    void TearDown() override {
        // Let every queue finish its batch so that no test leaks work into the next.
        framesUntil([] {
            // All three queues must be idle at the same check; one busy queue means another frame.
            for (const char* name : {"double", "DoubleThreading", "one"})
                if (dressup::ResLoader::getInstance(name)->state != dressup::ResLoaderState::Idle)
                    return false;
            return true;
        });
        dressup::ResManager::notifications().removeEventListener(failureListener);
        runtime::removeConsoleHook(consoleHook);
        dressup::ResManager::clear();
        dressup::QdrParser::reset();
        // The folder goes last, after the queues are idle, because loads read from it.
        std::filesystem::remove_all(appDir);
    }

    void writeFile(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
        auto path = appDir / relative;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before a test requests the file. Binary mode keeps them unaltered.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void writeFile(const std::string& relative, const std::string& text) {
        writeFile(relative, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    /// A PNG of w x h pixels, every pixel `argb`.
    static std::vector<std::uint8_t> png(int w, int h, std::uint32_t argb = 0xFF336699) {
        // Widening w first makes the product a size_t calculation, not an int one.
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, argb);
        return runtime::encodePng(pixels.data(), w, h, true);
    }
    static std::string pngText(int w, int h, std::uint32_t argb = 0xFF336699) {
        auto bytes = png(w, h, argb);
        // Building from a range keeps the zero bytes inside a PNG, where a C string would stop at
        // the first.
        return std::string(bytes.begin(), bytes.end());
    }

    std::size_t countConsole(const std::string& prefix) const {
        std::size_t n = 0;
        // rfind with start 0 can match only at the beginning of the line, so text found further in
        // doesn't count.
        for (const auto& line : console) n += line.rfind(prefix, 0) == 0;
        return n;
    }

    std::filesystem::path appDir;
    std::vector<std::string> console;
    // Paths from failure notifications, in order of arrival. Tests wait on this where no callback
    // will come.
    std::vector<std::string> failures;

private:
    runtime::ConsoleHookId consoleHook = 0;
    runtime::ListenerId failureListener = 0;
};

}  // namespace testsupport
