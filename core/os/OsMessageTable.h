#pragma once
#include <cstddef>
#include <string>

#include "vloexport.h"

// Message-table lookup in a resource library (the counterpart of formatting a
// message from a module with inserts left untouched). A catalogue library
// exports its table as "vloMessageTable" and its size as
// "vloMessageTableSize", in the layout that vlomsgc writes.
namespace os {

// Copies message `id` of the library's table into `text`. Returns false when
// the library has no table, the table lacks the number, or the message does
// not fit `bufferSize` bytes with its terminating NUL; the last error is then
// ERROR_MR_MID_NOT_FOUND_CODE (317), or ERROR_INSUFFICIENT_BUFFER_CODE (122)
// for a message that is too long.
VLO_EXPORT bool formatMessageFromModule(void* library, unsigned long id, size_t bufferSize,
                                        std::string& text);

}  // namespace os
