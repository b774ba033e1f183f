// Arbitrary bytes as a query through the lexer and the parser over the
// scripted catalogue, then the attribute walk over a finished tree. A
// refused query raises its TQException; anything else the sanitizers see,
// a node left unswept or a lexer left installed, is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "TQException.h"
#include "TreeWalker.h"
#include "XQPEBasicNodes.h"
#include "XQPEDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The lexer reads up to the first NUL, as the engine hands it a C string.
    std::string query(reinterpret_cast<const char*>(data), size);
    query = query.c_str();
    ScriptedCatalogue catalogue;
    ParsedQuery parsed;
    try {
        parseQuery(query.c_str(), catalogue, parsed);
        PVector* ids = TreeWalker::getAttrIds(parsed.root);
        for (unsigned long i = 0; ids && i < ids->size(); ++i) delete static_cast<int32_t*>((*ids)[i]);
        delete ids;
    } catch (TQException&) {
    }
    if (QEClassInstance::DetachForCurrentThread() != nullptr) std::abort();
    return 0;
}
