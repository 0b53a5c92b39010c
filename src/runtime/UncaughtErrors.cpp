/*
 * Turns an escaped exception into a text, dispatches it as an event on one shared dispatcher, and
 * writes a console line unless a listener prevented it. The exception_ptr overload only builds the
 * record and passes it to the other.
 */
#include "runtime/UncaughtErrors.h"

#include <stdexcept>

#include "runtime/Console.h"

namespace runtime {

EventDispatcher& uncaughtErrorEvents() {
    static EventDispatcher& dispatcher = programWideDispatcher();
    return dispatcher;
}

void reportUncaught(const UncaughtError& error) {
    Ref<Event> event = make<Event>(UNCAUGHT_ERROR, false, error);
    try {
        uncaughtErrorEvents().dispatchEvent(*event);
    } catch (const std::exception& e) {
        // The handler of uncaught errors failed itself: nothing is left to report to but the console.
        console(std::string("Uncaught error in uncaughtError handler: ") + e.what());
    } catch (...) {
        console("Uncaught error in uncaughtError handler: unknown exception");
    }
    // Also reached after a handler threw, so the original error still gets its own line.
    if (!event->isDefaultPrevented()) console("Uncaught error in " + error.source + ": " + error.message);
}

void reportUncaught(const std::string& source, std::exception_ptr error) {
    UncaughtError report;
    report.source = source;
    try {
        // Rethrowing is how the exception's type is found; a null pointer skips it and leaves
        // "unknown error".
        if (error) std::rethrow_exception(error);
        report.message = "unknown error";
    } catch (const std::exception& e) {
        report.message = e.what();
    } catch (const std::string& s) {
        report.message = s;
    } catch (const char* s) {
        report.message = s ? s : "null";
    } catch (...) {
        report.message = "exception of unknown type";
    }
    reportUncaught(report);
}

}  // namespace runtime
