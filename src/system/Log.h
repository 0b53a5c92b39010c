// The log file and the developer console. trace2 writes to both, debug to the console only. The log file
// is "log/<yyyy-MM-dd>/tolvi-log.txt": on Windows in the application folder, appended over the day's
// runs; elsewhere (phones, Linux) in the private storage folder, emptied at the run's first line. Lines
// are the arguments joined by single spaces and ended by a carriage return, UTF-8. Writes go through the
// runtime's file layer; when the file cannot be opened the run logs to the console only. UI thread only.
#pragma once

#include <concepts>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "system/TextUtil.h"

namespace dressup {

/// The text of one log argument: texts as they are, numbers as the texts show them, flags as true/false.
inline std::string logText(std::string_view s) {
    return std::string(s);
}
inline std::string logText(const char* s) {
    return s ? std::string(s) : std::string("null");
}
inline std::string logText(bool b) {
    return b ? "true" : "false";
}
template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, char>) std::string logText(T n) {
    return std::to_string(n);
}
inline std::string logText(char c) {
    return std::string(1, c);
}
inline std::string logText(double d) {
    return text::formatNumber(d);
}
inline std::string logText(float f) {
    return text::formatNumber(f);
}

/// The arguments as text, joined by single spaces.
template <class... Args>
std::string joinLogArgs(const Args&... args) {
    std::string line;
    bool first = true;
    ((line += first ? "" : " ", line += logText(args), first = false), ...);
    return line;
}

/// A text view that mirrors the log (an on-screen text field).
class LogView {
public:
    virtual ~LogView() = default;
    /// Word wrap, several lines, scrolling with the mouse wheel.
    virtual void configureForLog() = 0;
    virtual std::string text() const = 0;
    virtual void setText(std::string text) = 0;
    virtual void scrollToLastLine() = 0;
};

class LogImpl {
public:
    static LogImpl& instance();

    /// Appends one line to the log file (opening it at the run's first line) and to the view.
    void logLine(const std::string& line);
    template <class... Args>
    void log(const Args&... args) {
        logLine(joinLogArgs(args...));
    }

    /// Mirrors later lines into the view, which keeps the last 400 of them. Null stops mirroring. The view
    /// must outlive its use here.
    void setGUIOutput(LogView* view);

    /// Today's date as "yyyy-MM-dd" (local time).
    static std::string getFormattedDateTime();
    static std::string formatDate(const std::tm& date);

    /// The file this run writes, once the first line has opened it; none before or when opening failed.
    const std::optional<std::filesystem::path>& file() const { return file_; }

    /// Test support only: forgets the open file, so that the next line opens the log as a new run does.
    void resetForTests();

private:
    LogImpl() = default;
    void open();

    bool opened_ = false;
    std::optional<std::filesystem::path> file_;
    LogView* view_ = nullptr;
};

/// Writes the arguments, joined by spaces, to the console and the log file.
void trace2Line(const std::string& line);
template <class... Args>
void trace2(const Args&... args) {
    trace2Line(joinLogArgs(args...));
}

/// Writes the arguments, joined by spaces, to the console only (never to the log file).
void debugLine(const std::string& line);
template <class... Args>
void debug(const Args&... args) {
    debugLine(joinLogArgs(args...));
}

}  // namespace dressup
