// Arbitrary bytes as the condition value of a foreign-key look-up. The query
// text the key builds is parsed by the query compiler over the scripted
// catalogue: it must compile, and its one string literal must read back as
// the value; only a value with a line break or a lone form feed, which the
// language does not allow inside a literal, may be refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "TQAny.h"
#include "TQException.h"
#include "TQForeignKeyDefKYT.h"
#include "TQNVPair.h"
#include "XQPEBasicNodes.h"
#include "XQPEDriver.h"
#include "tqCollection.h"
#include "tqDatastore.h"

namespace {

std::string expected;

class CompilingDatastore : public tqDatastore {
public:
    CompilingDatastore() : tqDatastore("KYT", "FUZZ") {}
    using tqDatastore::evaluate;
    TQAny evaluate(const char* command, short, const TQNVPair*) override {
        ScriptedCatalogue catalogue;
        ParsedQuery parsed;
        try {
            parseQuery(command, catalogue, parsed);
        } catch (TQException&) {
            if (expected.find_first_of("\n\r\f") == std::string::npos) std::abort();
            if (QEClassInstance::DetachForCurrentThread() != nullptr) std::abort();
            return TQAny();
        }
        int literals = 0;
        for (unsigned long i = 0; parsed.nodes != nullptr && i < parsed.nodes->size(); ++i) {
            auto* literal = dynamic_cast<Literal*>(static_cast<QEClassInstance*>((*parsed.nodes)[i]));
            if (literal == nullptr || literal->kind != Literal::STRING || literal->text == nullptr) continue;
            ++literals;
            if (std::string(static_cast<const char*>(*literal->text)) != expected) std::abort();
        }
        if (literals != 1) std::abort();
        return TQAny();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string value(reinterpret_cast<const char*>(data), size);
    value = value.c_str();
    expected = value;
    CompilingDatastore ds;
    TQForeignKeyDefKYT key(&ds);
    key.setTargetCompTypeName("Target");
    key.addSrcAndTgtAttrName("SA", "a", 1);
    key.addSrcAndTgtAttrName("SB", "b", 2);
    TQNVPair pairs[] = {TQNVPair("SA", TQAny(static_cast<void*>(value.data())))};
    try {
        tqCollection* found = key.getSpecificAttrsForForeignKey(pairs, 1, nullptr, 0);
        if (found == nullptr || found->cardinality() != 0) std::abort();
        delete found;
    } catch (TQException&) {
        std::abort();
    }
    return 0;
}
