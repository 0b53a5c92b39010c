/*
 * Sends finished lines to the console, a file and an optional on-screen view. trace2Line prints
 * the line and passes it to the single LogImpl, whose logLine opens the file on first use, appends
 * to it and refreshes the view. Without a path or a view, that output is skipped.
 */
#include "system/Log.h"

#include <cstdio>
#include <span>

#include "runtime/Capabilities.h"
#include "runtime/Console.h"
#include "runtime/Files.h"

namespace dressup {
namespace {

constexpr std::size_t VIEW_LINES = 400;

// Points into the string's own memory, so the string must live as long as the span is used.
std::span<const std::uint8_t> bytesOf(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The last `count` carriage-return-separated pieces of the text.
std::string lastPieces(const std::string& text, std::size_t count) {
    // Counts pieces backwards from the end. "a\rb\r" with count 2 gives "b\r", because the empty
    // piece after the last return counts as one. The loop stops at 0, where at - 1 would wrap
    // around.
    std::size_t pieces = 1, at = text.size();
    while (at > 0) {
        at = text.rfind('\r', at - 1);
        if (at == std::string::npos) return text;
        if (++pieces > count) return text.substr(at + 1);
    }
    return text;
}

}  // namespace

LogImpl& LogImpl::instance() {
    static LogImpl log;
    return log;
}

std::string LogImpl::formatDate(const std::tm& date) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.tm_year + 1900, date.tm_mon + 1,
                  date.tm_mday);
    return buffer;
}

std::string LogImpl::getFormattedDateTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return formatDate(local);
}

void LogImpl::open() {
    // Set before the attempt, so that a failed opening is not tried again for each line.
    opened_ = true;
    const std::string os = text::toLower(runtime::capabilities().os);
    const bool windows = os.find("win") != std::string::npos;
    const std::filesystem::path folder = windows ? runtime::Files::appDir() : runtime::Files::storageDir();
    // The date is taken once, so a run that passes midnight stays in its first file.
    const std::filesystem::path path = folder / "log" / getFormattedDateTime() / "tolvi-log.txt";

    runtime::FileError error = runtime::Files::createDirectories(path.parent_path());
    if (error == runtime::FileError::None) {
        // Appending nothing opens the day's file as it is; writing nothing empties it (or creates it).
        error = windows && runtime::Files::exists(path) ? runtime::Files::append(path, {})
                                                        : runtime::Files::write(path, {});
    }
    if (error == runtime::FileError::None) file_ = path;
}

void LogImpl::logLine(const std::string& line) {
    if (!opened_) open();
    const std::string ended = line + "\r";
    if (file_) runtime::Files::append(*file_, bytesOf(ended));
    if (view_) {
        view_->setText(lastPieces(view_->text() + ended, VIEW_LINES));
        view_->scrollToLastLine();
    }
}

void LogImpl::setGUIOutput(LogView* view) {
    view_ = view;
    if (view_) view_->configureForLog();
}

void LogImpl::resetForTests() {
    opened_ = false;
    file_.reset();
    view_ = nullptr;
}

void trace2Line(const std::string& line) {
    runtime::console(line);
    LogImpl::instance().logLine(line);
}

void debugLine(const std::string& line) {
    runtime::console(line);
}

}  // namespace dressup
