// The process's memory as the allocator holds it.
#pragma once

namespace runtime {

/// Hands the allocator's free pages back to the system, in every thread's arena: after a large piece of
/// the program went away (a level left), so that the pixels it freed leave the resident set instead of
/// waiting in the allocator for a reuse that may never come. Takes a few milliseconds on a large heap; does
/// nothing where the allocator has no such call.
void returnFreeMemory();

}  // namespace runtime
