#include "pXDOErrorKYT.h"

#include <cstdarg>
#include <string>
#include <vector>

#include "PClsEnvKYT.h"
#include "PThrow.h"
#include "os/OsError.h"

namespace {

struct CodeMessage {
    int code;
    int message;
};

// File-system messages follow the alphabetical order of the names; the
// socket messages the order of the codes, with the exceptions the
// catalogue has always had (10055, 10061, the start-up codes).
const CodeMessage kMessages[] = {
    {2, 5364},     {3, 5377},     {4, 5383},     {5, 5351},     {8, 5372},     {14, 5375},
    {15, 5368},    {19, 5386},    {20, 5354},    {21, 5373},    {25, 5379},    {26, 5371},
    {29, 5385},    {30, 5378},    {32, 5374},    {38, 5367},    {39, 5366},    {80, 5362},
    {82, 5357},    {110, 5374},   {111, 5355},   {112, 5360},   {132, 5380},   {170, 5356},
    {183, 5352},   {206, 5365},   {267, 5359},   {998, 5370},   {999, 5382},   {1001, 5381},
    {1006, 5363},  {1117, 5369},  {1200, 5353},  {1224, 5384},  {1392, 5361},  {1452, 5376},
    {1920, 5358},  {10004, 5300}, {10009, 5301}, {10013, 5302}, {10014, 5303}, {10022, 5304},
    {10024, 5305}, {10055, 5327}, {10061, 5326}, {10101, 5337}, {10091, 5348}, {10092, 5349},
    {10093, 5350},
};

}  // namespace

int pXDOErrorKYT::messageOf(int code) {
    for (const CodeMessage& entry : kMessages)
        if (entry.code == code) return entry.message;
    if (code >= 10035 && code <= 10054) return code - 10035 + 5306;
    if (code >= 10056 && code <= 10060) return code - 10056 + 5328;
    if (code >= 10062 && code <= 10065) return code - 10062 + 5333;
    if (code >= 10066 && code <= 10071) return code;
    if (code >= 11001 && code <= 11004) return code - 11001 + 5338;
    return 0;
}

const char* pXDOErrorKYT::nameOf(int code) {
    if (code == -1) return "unrecoverable";
    const char* name = messageOf(code) != 0 ? os::errorName(static_cast<uint32_t>(code)) : nullptr;
    return name ? name : "Unknown";
}

TQString pXDOErrorKYT::textOf(int code) {
    const int message = messageOf(code);
    return message != 0 ? PClsEnvKYT::gantryMsg(message) : TQString("Unknown");
}

pXDOErrorKYT::pXDOErrorKYT(int code, int n, ...) {
    std::vector<pErrorItem> items;
    va_list args;
    va_start(args, n);
    for (int i = 0; i < n; ++i) {
        switch (va_arg(args, int)) {
        case 0: items.emplace_back(va_arg(args, const char*)); break;
        case 1: items.emplace_back(va_arg(args, int)); break;
        case 2: items.emplace_back(va_arg(args, unsigned int)); break;
        case 3: items.emplace_back(va_arg(args, const void*)); break;
        case 4: items.emplace_back(va_arg(args, double)); break;
        default: break;  // an unknown kind writes nothing and takes no value
        }
    }
    va_end(args);
    throw _failure(code, items.data(), static_cast<int>(items.size()));
}

TQXDOError pXDOErrorKYT::failure(int code, std::initializer_list<pErrorItem> items) {
    return _failure(code, items.begin(), static_cast<int>(items.size()));
}

TQXDOError pXDOErrorKYT::_failure(int code, const pErrorItem* items, int count) {
    // An address tells the application nothing and tells an attacker where
    // the heap lies: it goes, with the label that names it.
    std::vector<pErrorItem> shown;
    for (int i = 0; i < count; ++i) {
        if (items[i].kind != pErrorItem::POINTER) {
            shown.push_back(items[i]);
            continue;
        }
        if (!shown.empty() && shown.back().kind == pErrorItem::TEXT && shown.back().text != nullptr &&
            shown.back().text[0] == '[')
            shown.pop_back();
    }
    std::string text = static_cast<const char*>(textOf(code));
    if (count > 0) text += " :: " + pError::formatItems(shown.data(), static_cast<int>(shown.size()));
    // The connector's own message for the failure; a code it has none for
    // takes the message of a failure without one of its own.
    const int message = messageOf(code);
    return vloPrepared<TQXDOError>(text.c_str(), static_cast<unsigned long>(message != 0 ? message : kNoOwnMessage),
                                   PThrowSite{"pXDOErrorKYT::pXDOErrorKYT"}, PCoreStatics::emptyInserts(), code,
                                   nameOf(code));
}
