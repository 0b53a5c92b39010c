// The headless runner's command for making the file layer fail, so that a script can try the game with a
// full disk or an unreadable storage folder (the runs are made as root, where permissions cannot do it):
//   filefault OPS PATHPART ERROR   from now on, every read / write / any operation on a path containing
//                                  PATHPART fails with ERROR: notfound | unreadable | diskfull | io
//   filefault clear                removes every such fault
#pragma once

#include "harness/ScriptRunner.h"

namespace dressup {

/// Adds the command above to a runner.
void registerFaultCommands(ScriptRunner& runner);

}  // namespace dressup
