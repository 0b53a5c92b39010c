/*
 * Adds the command that makes chosen file operations fail. The words of a script line are looked
 * up in two fixed tables and stored as one fault in the file layer, where it stays until "clear"
 * removes it.
 */
#include "harness/FaultCommands.h"

#include <map>

#include "runtime/Console.h"
#include "runtime/Files.h"

namespace dressup {

void registerFaultCommands(ScriptRunner& runner) {
    runner.registerCommand("filefault", [](ScriptContext& c, const std::vector<std::string>& a) {
        static const char* usage =
            "filefault read|write|any PATHPART notfound|unreadable|diskfull|io|readonly|denied | clear";
        if (a.size() == 1 && a[0] == "clear") {
            runtime::Files::clearFaults();
            return;
        }
        // "clear" has to be handled before this check, because it comes alone while a fault takes
        // exactly three words.
        c.expectArgs(a, 3, 3, usage);
        static const std::map<std::string, int> ops = {{"read", runtime::FileFault::Read},
                                                       {"write", runtime::FileFault::Write},
                                                       {"any", runtime::FileFault::Any}};
        static const std::map<std::string, runtime::FileError> errors = {
            {"notfound", runtime::FileError::NotFound}, {"unreadable", runtime::FileError::Unreadable},
            {"diskfull", runtime::FileError::DiskFull}, {"io", runtime::FileError::Io},
            {"readonly", runtime::FileError::ReadOnly}, {"denied", runtime::FileError::NotWritable}};
        const auto op = ops.find(a[0]);
        const auto error = errors.find(a[2]);
        // An empty path part is refused along with unknown words. The iterators are dereferenced
        // just below, so this relies on fail not returning.
        if (op == ops.end() || error == errors.end() || a[1].empty()) c.fail(std::string("usage: ") + usage);
        runtime::FileFault fault;
        fault.ops = op->second;
        fault.pathContains = a[1];
        fault.error = error->second;
        runtime::Files::addFault(fault);
        runtime::console("SCRIPT: file fault: " + a[0] + " of paths containing \"" + a[1] + "\" fail with " +
                         runtime::describe(error->second));
    });
}

}  // namespace dressup
