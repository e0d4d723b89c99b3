// Large buffers backed by the kernel's 2 MiB pages where it offers them.
#pragma once

#include <cstddef>

namespace Lsp {

/// Asks the kernel to back the whole 2 MiB pages inside [data, data + bytes)
/// with huge pages, before the buffer is first written: a document of many
/// megabytes then takes one page fault per 2 MiB instead of one per 4 KiB.
/// Only advice: it changes no byte, and does nothing for a buffer below
/// 4 MiB or where the system does not take it.
void adviseHugePages(const void* data, std::size_t bytes);

}  // namespace Lsp
