// The six federated options. Each accepts one value type and a fixed set of
// values; a refused value leaves the option as it was.
#include "PDatastoreOption.h"
#include "PThrow.h"
#include "TQDatastoreFed.h"

// An option is known only if the map already holds an entry for it; otherwise 311 is raised and
// the caller's value stays untouched.
void TQDatastoreFed::getOption(long option, TQAny& value) {
    const auto found = _options->find(option);
    if (found == _options->end())
        vloRaiseCore<TQUsageError>(311, "TQDatastoreFed::getOption", "");
    value = found->second;
}

void TQDatastoreFed::setOption(long option, TQAny& value) {
    static const char* const FUNCTION = "TQDatastoreFed::setOption";
    // The type is tested before the number is read, so a wrong type gives 313 and a right type
    // with a refused number gives 314. A long 2 for a flag option passes the first test and fails
    // the second.
    auto require = [&](TQAny::TypeCode type, bool (*accepted)(long)) {
        if (value.typeCode() != type) vloRaiseCore<TQUsageError>(313, FUNCTION, "");
        const long v = type == TQAny::tc_ushort ? static_cast<long>(static_cast<unsigned short>(value))
                                                : static_cast<long>(value);
        if (!accepted(v)) vloRaiseCore<TQUsageError>(314, FUNCTION, "");
        return v;
    };
    auto flag = [](long v) { return v == 0 || v == 1; };
    switch (option) {
    case kOptionTypedAccess:
    case kOptionMemberCopy:
    case kOptionKeptFlag:
        require(TQAny::tc_long, flag);
        break;
    case kOptionAccessMode:
        require(TQAny::tc_long, [](long v) { return v == kAccessModeZero || v == kAccessModeOne; });
        break;
    case kOptionDefinitionCaching:
        _cacheEnabled = static_cast<int>(require(TQAny::tc_long, flag));
        break;
    case kOptionMemberFailure:
        // The one option held in an unsigned short: the same number passed as a long is refused
        // with 313.
        require(TQAny::tc_ushort, [](long v) {
            return v == kMemberFailureFails || v == kMemberFailureGoesOn || v == kMemberFailureFailsAll;
        });
        break;
    // Raising here keeps unknown keys out of the map.
    default:
        vloRaiseCore<TQUsageError>(312, FUNCTION, "");
    }
    (*_options)[option] = value;
}
